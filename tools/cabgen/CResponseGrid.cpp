/*
 * Holds one rate's FFT and bin spacing and moves responses between power spectra, complex half
 * spectra and taps. Shapers multiply into a power per bin, applyConverter adds the band limit,
 * minimumPhase gives it a phase, addDelayed sums delayed, filtered copies, and samples returns the
 * first taps; spectrum goes the other way. Vectors indexed by bin must hold bins() entries.
 */
#include "tools/cabgen/CResponseGrid.h"

#include "tools/cabgen/DetMath.h"
#include "tools/cabgen/Shapes.h"

#include <algorithm>

namespace cabgen {
namespace {

// 4,096 points at 44.1 kHz, 8,192 at 96 kHz: about 10 Hz bins and 90 ms either way.
int gridSize (int sampleRate)
{
	int n = 1024;
	// Doubles until N covers 80 ms: 44.1 kHz stops at 4,096 (93 ms), 96 kHz at 8,192 (85 ms).
	while (static_cast<double> (n) / sampleRate < 0.08)
		n *= 2;
	return n;
}

} // namespace

CResponseGrid::CResponseGrid (int sampleRate)
: m_nSampleRate (sampleRate), m_fft (gridSize (sampleRate)),
  m_dBinHz (static_cast<double> (sampleRate) / gridSize (sampleRate))
{}

void CResponseGrid::applyConverter (std::vector<double>& power) const
{
	const double corner = 0.45 * m_nSampleRate;
	for (int k = 0; k < bins (); ++k)
		power[k] *= rolloff (frequency (k), corner, 48);
}

std::vector<Cx> CResponseGrid::minimumPhase (const std::vector<double>& power) const
{
	const int n = size ();
	const int half = n / 2;
	std::vector<Cx> c (n);
	for (int k = 0; k <= half; ++k)
	{
		// -150 dB floor: the log of a stop band must stay finite.
		const double logMag = 0.5 * detLog (std::max (power[k], 1e-15));
		c[k] = {logMag, 0.0};
		if (k > 0 && k < half)
			c[n - k] = c[k];
	}
	m_fft.inverse (c); // real, even cepstrum
	// Fold the anticausal half onto the causal one.
	for (int i = 1; i < half; ++i)
	{
		// Doubling the causal quefrencies and zeroing the anticausal ones, keeping 0 and N/2 once,
		// gives the cepstrum of the minimum-phase response.
		c[i] = {2.0 * c[i].re, 0.0};
		c[n - i] = {};
	}
	c[0] = {c[0].re, 0.0};
	c[half] = {c[half].re, 0.0};
	m_fft.forward (c);
	std::vector<Cx> out (half + 1);
	for (int k = 0; k <= half; ++k)
	{
		// Exponential of the complex log: magnitude e^re, phase im radians turned into turns.
		const double mag = detExp (c[k].re);
		const double turns = c[k].im / (2.0 * kPi);
		out[k] = {mag * detCosTurns (turns), mag * detSinTurns (turns)};
	}
	return out;
}

void CResponseGrid::addDelayed (std::vector<Cx>& acc, const std::vector<Cx>& response, double gain,
                                double seconds, const std::vector<Cx>& filter) const
{
	// e^(-2 pi i f t) by a running rotation, re-anchored every 64 bins so rounding cannot drift.
	const double turnsPerBin = -m_dBinHz * seconds;
	const Cx step = {detCosTurns (turnsPerBin), detSinTurns (turnsPerBin)};
	Cx rot;
	for (int k = 0; k < bins (); ++k)
	{
		if (k % 64 == 0)
		{
			const double turns = turnsPerBin * k;
			rot = {detCosTurns (turns), detSinTurns (turns)};
		}
		Cx v = gain * (response[k] * rot);
		if (!filter.empty ())
			v = v * filter[k];
		acc[k] += v;
		// Advances the rotation by one bin's phase step between re-anchors.
		rot = rot * step;
	}
}

std::vector<Cx> CResponseGrid::spectrum (const std::vector<double>& samples) const
{
	std::vector<Cx> c (size ());
	// Longer input is truncated to N samples; shorter is zero-padded.
	for (std::size_t i = 0; i < samples.size () && i < c.size (); ++i)
		c[i] = {samples[i], 0.0};
	m_fft.forward (c);
	c.resize (bins ());
	return c;
}

std::vector<double> CResponseGrid::samples (const std::vector<Cx>& half, int count) const
{
	const int n = size ();
	std::vector<Cx> c (n);
	for (int k = 0; k <= n / 2; ++k)
	{
		c[k] = half[k];
		if (k > 0 && k < n / 2)
			c[n - k] = conj (half[k]);
	}
	// The DC and Nyquist bins must be real for the conjugate-symmetric spectrum to give a real
	// sequence.
	c[0].im = 0.0;
	c[n / 2].im = 0.0;
	m_fft.inverse (c);
	std::vector<double> out (count);
	// count must not exceed N.
	for (int i = 0; i < count; ++i)
		out[i] = c[i].re;
	return out;
}

} // namespace cabgen
