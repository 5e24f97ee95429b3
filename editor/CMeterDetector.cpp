/*
 * A one-pole envelope follower for editor meters. setUpDetector turns attack and release times
 * into per-step coefficients and resets the envelope. detect then takes one step per input:
 * rectify, square for modes 1 and 2, move toward the input, clamp to 0..1, and map to the display
 * scale.
 */
#include "editor/CMeterDetector.h"

#include <algorithm>
#include <cmath>

namespace Ferrowind::Editor {

namespace {
// ln 0.367 (analog meters reach 1/e) and ln 0.01 (digital: 1 %), single precision.
constexpr double kAnalogTC = -1.0023934841156006;
constexpr double kDigitalTC = -4.605170249938965;
constexpr float kFloatMin = 1.175494351e-38f;

// Example: rate 20, 500 ms, digital gives 10 steps, so exp(-4.605/10) ≈ 0.631, and 0.631^10 ≈ 1 %.
// Zero ms gives exp of minus infinity, which is 0, an instant jump.
float coefficient (double k, float rate, float ms)
{
	float steps = rate * ms;
	return static_cast<float> (std::exp (k / (static_cast<double> (steps) * 0.001)));
}
} // namespace

void CMeterDetector::setUpDetector (float rate, float attackMs, float releaseMs, bool analogTC,
                                    uint32_t mode, bool logDisplay)
{
	m_fRate = rate;
	m_fAttackMs = attackMs;
	m_fReleaseMs = releaseMs;
	m_bAnalogTC = analogTC;
	m_uMode = mode;
	m_bLogDisplay = logDisplay;
	double k = analogTC ? kAnalogTC : kDigitalTC;
	m_fAttackCoef = coefficient (k, rate, attackMs);
	m_fReleaseCoef = coefficient (k, rate, releaseMs);
	reset ();
}

float CMeterDetector::detect (float x)
{
	x = std::fabs (x);
	if (m_uMode == 1 || m_uMode == 2)
		x = x * x;
	float e;
	if (x > m_fEnvelope)
		e = x + (m_fEnvelope - x) * m_fAttackCoef;
	else
		e = x + (m_fEnvelope - x) * m_fReleaseCoef;
	// Denormal results are flushed to zero.
	if ((e > 0 && e < kFloatMin) || (e < 0 && e > -kFloatMin))
		e = 0;
	e = std::max (std::min (e, 1.f), 0.f);
	m_fEnvelope = e;
	float y = m_uMode == 2 ? std::sqrt (e) : e;
	if (!m_bLogDisplay)
		return y;
	if (y <= 0)
		return 0;
	// Example: y = 0.1 gives -20 dB, shown as 40/60 ≈ 0.67; -60 dB and below show as 0.
	float d = 20.f * std::log10 (y);
	d = std::max (d, -60.f);
	return (d + 60.f) / 60.f;
}

} // namespace Ferrowind::Editor
