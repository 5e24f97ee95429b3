#pragma once
// Runs signals through a started instance block by block, as a host would.

#include "tests/common/SettingsFolder.h"
#include "tests/conformance/PluginFixture.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Ferrowind::Test {

using Signal = std::vector<float>;

class AmpFixture : public PluginFixture
{
protected:
	// The tests here were written for "as specified": its latency, its bypass. Those that hold
	// for the live chain as well choose it through chooseQuality.
	void SetUp () override
	{
		ASSERT_TRUE (m_Quality.valid ());
		chooseQuality ("as-specified");
		PluginFixture::SetUp ();
	}
	void chooseQuality (const std::string& name) { m_Quality.write ("quality=" + name + "\n"); }

	// Processes `in` (one signal per channel) in blocks of `block`; returns the outputs.
	std::vector<Signal> render (const std::vector<Signal>& in, int block = 256)
	{
		const auto channels = static_cast<int> (in.size ());
		const auto frames = static_cast<int> (in[0].size ());
		std::vector<Signal> out (channels, Signal (frames));
		for (int pos = 0; pos < frames; pos += block)
		{
			const int n = std::min (block, frames - pos);
			std::vector<const float*> ip;
			std::vector<float*> op;
			for (int c = 0; c < channels; ++c)
			{
				ip.push_back (in[c].data () + pos);
				op.push_back (out[c].data () + pos);
			}
			plug->process (ip.data (), op.data (), n);
		}
		return out;
	}

	// Sets a parameter the way automation arrives: in the next block's change list.
	void setParam (Steinberg::Vst::ParamID id, double normalized)
	{
		plug->inputChanges ().set (id, normalized);
		plug->controller ()->setParamNormalized (id, normalized);
	}

	uint32_t latency () { return plug->processor ()->getLatencySamples (); }

private:
	SettingsFolder m_Quality;
};

inline Signal impulse (int frames, int at = 0, float amplitude = 0.5f)
{
	Signal s (frames, 0.0f);
	s[at] = amplitude;
	return s;
}

// A plucked-string-like test tone: a decaying harmonic series at 110 Hz and its fifth.
inline Signal guitarLike (int frames, double rate = 48000.0, double level = 0.3)
{
	Signal s (frames);
	for (int i = 0; i < frames; ++i)
	{
		const double t = i / rate;
		double v = 0;
		for (int h = 1; h <= 12; ++h)
			v += std::sin (2 * M_PI * 110.0 * h * t) / h +
			     0.5 * std::sin (2 * M_PI * 165.0 * h * t) / h;
		s[i] = static_cast<float> (level * 0.45 * v * std::exp (-1.5 * t));
	}
	return s;
}

inline double rms (const Signal& s, size_t from = 0)
{
	double sum = 0;
	for (size_t i = from; i < s.size (); ++i)
		sum += double (s[i]) * s[i];
	return std::sqrt (sum / double (s.size () - from));
}

inline double peak (const Signal& s)
{
	double p = 0;
	for (float v : s)
		p = std::max (p, double (std::fabs (v)));
	return p;
}

} // namespace Ferrowind::Test
