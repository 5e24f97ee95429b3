/*
 * Filters every sample of every channel through the shelf and then the high-pass stage, sums the
 * squared outputs over channels and closes a mean-square step every 100 ms. integratedLoudness
 * averages four consecutive steps into each overlapping block, then applies the absolute gate and
 * the relative gate. add may be called any number of times before either query.
 */
#include "tools/demo/CLoudnessMeter.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Ferrowind::Demo {

namespace {

constexpr double kPi = 3.14159265358979323846;

} // namespace

// Shifts the history on each call, so each channel and stage needs its own four values, fed one
// sample at a time and in order.
double CLoudnessMeter::Biquad::process (double x, double* s) const
{
	// Direct form I: s = {x1, x2, y1, y2}.
	const double y = b0 * x + b1 * s[0] + b2 * s[1] - a1 * s[2] - a2 * s[3];
	s[1] = s[0];
	s[0] = x;
	s[3] = s[2];
	s[2] = y;
	return y;
}

// The step is at least one frame; at 48 kHz it is 4,800 frames.
CLoudnessMeter::CLoudnessMeter (double sampleRate, int channels)
: m_nChannels (channels), m_State (static_cast<size_t> (channels) * 8, 0.0),
  m_nBlockStep (std::max (1LL, std::llround (sampleRate * 0.1)))
{
	// The two K-weighting stages, derived for any rate from their analogue prototypes; at
	// 48 kHz they give the coefficients printed in the recommendation.
	{
		const double f0 = 1681.974450955533, gainDb = 3.999843853973347, q = 0.7071752369554196;
		// The tangent prewarps the bilinear transform so the digital corner lands on f0 at any
		// sample rate.
		const double k = std::tan (kPi * f0 / sampleRate);
		const double vh = std::pow (10.0, gainDb / 20.0);
		const double vb = std::pow (vh, 0.4996667741545416);
		const double a0 = 1.0 + k / q + k * k;
		m_Shelf = {(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0,
		           (vh - vb * k / q + k * k) / a0, 2.0 * (k * k - 1.0) / a0,
		           (1.0 - k / q + k * k) / a0};
	}
	{
		const double f0 = 38.13547087602444, q = 0.5003270373238773;
		const double k = std::tan (kPi * f0 / sampleRate);
		const double a0 = 1.0 + k / q + k * k;
		m_HighPass = {1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
	}
}

void CLoudnessMeter::add (const float* frames, long long count)
{
	for (long long i = 0; i < count; ++i)
	{
		for (int c = 0; c < m_nChannels; ++c)
		{
			const double x = frames[i * m_nChannels + c];
			m_dPeak = std::max (m_dPeak, std::fabs (x));
			// Values 0 to 3 hold this channel's shelf history, and values 4 to 7 hold its
			// high-pass history.
			double* s = &m_State[static_cast<size_t> (c) * 8];
			const double y = m_HighPass.process (m_Shelf.process (x, s), s + 4);
			m_dAccum += y * y; // channel weight 1 for left, right and mono
		}
		// Frames of a step still unfinished at the end never reach m_StepEnergy.
		if (++m_nInStep == m_nBlockStep)
		{
			m_StepEnergy.push_back (m_dAccum / double (m_nBlockStep));
			m_dAccum = 0;
			m_nInStep = 0;
		}
	}
}

double CLoudnessMeter::integratedLoudness () const
{
	const double minusInf = -std::numeric_limits<double>::infinity ();
	std::vector<double> blocks; // 400 ms gating blocks, one per 100 ms step
	// Block k covers steps k-3 to k. With fewer than four steps there are no blocks and the result
	// is -infinity; 10 s at 48 kHz gives 100 steps and 97 blocks.
	for (size_t k = 3; k < m_StepEnergy.size (); ++k)
		blocks.push_back (
		    (m_StepEnergy[k - 3] + m_StepEnergy[k - 2] + m_StepEnergy[k - 1] + m_StepEnergy[k]) /
		    4.0);
	auto loudness = [] (double energy) { return -0.691 + 10.0 * std::log10 (energy); };
	auto gatedMean = [&] (double gate) {
		double sum = 0;
		int n = 0;
		for (double z : blocks)
			if (z > 0 && loudness (z) > gate)
			{
				sum += z;
				++n;
			}
		return n ? sum / n : 0.0;
	};
	const double absolute = gatedMean (-70.0);
	if (absolute <= 0)
		return minusInf;
	// An absolute-gated mean of -20 LUFS puts the relative gate at -30 LUFS.
	const double relative = gatedMean (loudness (absolute) - 10.0);
	return relative > 0 ? loudness (relative) : minusInf;
}

double CLoudnessMeter::peakDb () const
{
	// A peak of 0.5 gives about -6.02 dBFS.
	return m_dPeak > 0 ? 20.0 * std::log10 (m_dPeak) : -std::numeric_limits<double>::infinity ();
}

} // namespace Ferrowind::Demo
