/*
 * Converts between the host's normalized value and the linear fraction of a parameter's range, for
 * log and volt/octave tapers, on top of fast float approximations of log2 and 2^x.
 * hostValueToFraction goes from normalized to fraction and presetValueToNormalized from a cooked
 * value back to normalized; for each taper the two formulas invert each other, up to the
 * approximation error.
 */
#include "host/ValueMappings.h"

#include <cmath>
#include <cstring>

namespace Rave2RAV3 {

float fastlog2 (float x)
{
	uint32_t i;
	std::memcpy (&i, &x, sizeof i);
	const uint32_t mantissaBits = (i & 0x007FFFFFu) | 0x3F000000u;
	float m;
	std::memcpy (&m, &mantissaBits, sizeof m);
	const float y = static_cast<float> (i) * 1.1920929e-7f;
	return y - 124.22552f - 1.4980303f * m - 1.72588f / (0.35208872f + m);
}

float fastpow2 (float p)
{
	const float offset = p < 0.0f ? 1.0f : 0.0f;
	const float c = p < -126.0f ? -126.0f : p;
	const int w = static_cast<int> (c);
	const float z = c - static_cast<float> (w) + offset;
	const float scaled =
	    (c + 121.274055f + 27.728024f / (4.8425255f - z) - 1.4901291f * z) * 8388608.0f;
	const auto v = static_cast<uint32_t> (static_cast<int64_t> (scaled));
	float result;
	std::memcpy (&result, &v, sizeof result);
	return result;
}

float hostValueToFraction (const TaperInfo& taper, double n)
{
	const float nf = static_cast<float> (n);
	if (taper.bLogTaper)
		return static_cast<float> (std::log10 (9.0 * static_cast<double> (nf) + 1.0));
	if (taper.bVoltOctaveTaper)
	{
		// With fMin 20 and fMax 20480 this is 10 octaves, so n = 0.5 gives plain near 640 and a
		// fraction near 0.03.
		const float octaves = fastlog2 (taper.fMax / taper.fMin);
		const float plain = fastpow2 (octaves * nf) * taper.fMin;
		return (plain - taper.fMin) / (taper.fMax - taper.fMin);
	}
	return nf;
}

double presetValueToNormalized (const TaperInfo& taper, double cooked)
{
	const float c = static_cast<float> (cooked);
	const float f = (c - taper.fMin) / (taper.fMax - taper.fMin);
	if (taper.bLogTaper)
		return static_cast<float> ((std::pow (10.0f, f) - 1.0f) / 9.0f);
	if (taper.bVoltOctaveTaper)
		return fastlog2 (c / taper.fMin) / fastlog2 (taper.fMax / taper.fMin);
	return f;
}

} // namespace Rave2RAV3
