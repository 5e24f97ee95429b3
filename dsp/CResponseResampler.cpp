/*
 * Resamples a response by evaluating, at each output time m times the rate ratio, a sum of input
 * taps weighted by a Kaiser-windowed sinc low-pass whose band edge is half the lower rate. The
 * constructor tabulates the kernel's positive half once, and kernel() reads it by symmetry and
 * linear interpolation. process clamps the output count and hands the range to processRange, which
 * computes each output tap on its own, so any split into ranges gives the same values.
 */
#include "dsp/CResponseResampler.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Ferrowind::Dsp {

namespace {

// Zero crossings of the sinc on each side, and the window's shape: about 100 dB of stopband.
constexpr double kZeroCrossings = 16.0;
constexpr double kBeta = 10.0;
constexpr int kTablePerSample = 512;

// Modified Bessel function I0 by its power series: each term is the last times (x / 2k) squared,
// stopping once a term falls below 1e-17 of the sum or after 99 terms.
double besselI0 (double x)
{
	double sum = 1.0, term = 1.0;
	for (int k = 1; k < 100 && term > 1e-17 * sum; ++k)
	{
		const double f = x / (2.0 * k);
		term *= f * f;
		sum += term;
	}
	return sum;
}

} // namespace

CResponseResampler::CResponseResampler (int fromRate, int toRate)
: m_nFrom (fromRate), m_nTo (toRate), m_dRatio (double (fromRate) / toRate)
{
	// The band edge, in cycles per input sample: the input's, or the output's if that is lower.
	const double edge = 0.5 * std::min (1.0, 1.0 / m_dRatio);
	// Example: 96000 to 48000 gives ratio 2, edge 0.25 and a half width of 32 input samples; 44100
	// to 96000 gives edge 0.5 and 16.
	m_dHalfWidth = kZeroCrossings / (2.0 * edge);
	m_nTable = kTablePerSample;
	// Two entries beyond the half width; kernel() returns zero once i + 1 reaches the table's end.
	m_nKernel = static_cast<int> (std::ceil (m_dHalfWidth * m_nTable)) + 2;
	m_pKernel = std::make_unique<double[]> (m_nKernel);
	const double i0 = besselI0 (kBeta);
	for (int i = 0; i < m_nKernel; ++i)
	{
		const double t = double (i) / m_nTable;
		const double r = t / m_dHalfWidth;
		const double window = r < 1.0 ? besselI0 (kBeta * std::sqrt (1.0 - r * r)) / i0 : 0.0;
		const double x = 2.0 * edge * t;
		const double sinc =
		    x == 0.0 ? 1.0 : std::sin (std::numbers::pi * x) / (std::numbers::pi * x);
		m_pKernel[i] = 2.0 * edge * sinc * window;
	}
}

int CResponseResampler::length (int count) const
{
	// Example: 1024 taps from 96000 to 48000 give ceil(1024 / 2) = 512.
	return m_nFrom == m_nTo ? count : static_cast<int> (std::ceil (count / m_dRatio));
}

double CResponseResampler::kernel (double t) const
{
	const double u = std::fabs (t) * m_nTable;
	const int i = static_cast<int> (u);
	if (i + 1 >= m_nKernel)
		return 0.0;
	const double f = u - i;
	return m_pKernel[i] + f * (m_pKernel[i + 1] - m_pKernel[i]);
}

int CResponseResampler::process (const double* in, int count, double* out, int maxOut) const
{
	const int n = std::min (length (count), maxOut);
	processRange (in, count, out, 0, n);
	return n;
}

void CResponseResampler::processRange (const double* in, int count, double* out, int begin,
                                       int end) const
{
	if (m_nFrom == m_nTo)
	{
		std::copy (in + begin, in + end, out + begin);
		return;
	}
	for (int m = begin; m < end; ++m)
	{
		const double t = m * m_dRatio;
		// Only input taps within the half width of t contribute, clipped to 0 .. count - 1.
		const int first = std::max (0, static_cast<int> (std::ceil (t - m_dHalfWidth)));
		const int last = std::min (count - 1, static_cast<int> (std::floor (t + m_dHalfWidth)));
		double sum = 0.0;
		for (int i = first; i <= last; ++i)
			sum += in[i] * kernel (t - i);
		// Times the ratio so the resampled response keeps its gain: at half the rate each output
		// tap stands for two input taps.
		out[m] = m_dRatio * sum;
	}
}

} // namespace Ferrowind::Dsp
