#pragma once

#include "tools/cabgen/CFft.h"
#include "tools/cabgen/Complex.h"

#include <vector>

namespace cabgen {

// One sample rate's frequency grid: responses are built as half spectra (bins 0..N/2) of an
// N-point transform that is long against every response (about 90 ms), so that nothing wraps
// before it becomes a 1,024-tap table.
class CResponseGrid
{
public:
	explicit CResponseGrid (int sampleRate);

	int sampleRate () const { return m_nSampleRate; }
	int size () const { return m_fft.size (); }
	int bins () const { return m_fft.size () / 2 + 1; }
	double frequency (int bin) const { return m_dBinHz * bin; }

	// Multiplies in the recording's converter: flat to 0.9 of Nyquist, then steep (-22 dB at
	// Nyquist), so that a band-limited onset delay rings neither before the onset nor round the
	// table.
	void applyConverter (std::vector<double>& power) const;

	// The minimum-phase response whose power gain is power[bin]: the folded real cepstrum.
	std::vector<Cx> minimumPhase (const std::vector<double>& power) const;

	// acc += gain * filter * response delayed by seconds (filter may be empty).
	void addDelayed (std::vector<Cx>& acc, const std::vector<Cx>& response, double gain,
	                 double seconds, const std::vector<Cx>& filter = {}) const;

	// Half spectrum of a real sequence of at most N samples.
	std::vector<Cx> spectrum (const std::vector<double>& samples) const;

	// The first count samples of the real sequence with this half spectrum.
	std::vector<double> samples (const std::vector<Cx>& half, int count) const;

private:
	int m_nSampleRate;
	CFft m_fft;
	double m_dBinHz;
};

} // namespace cabgen
