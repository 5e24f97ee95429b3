#pragma once

#include "dsp/ARFFT.h"
#include "dsp/BRFFT.h"

#include <memory>

namespace Ferrowind::Dsp {

// A mono FIR by uniformly partitioned overlap-save convolution, one sample in and out per call,
// latency one block. A new response takes over by a linear crossfade of the outputs of the old
// and the new one, computed from the same input spectra, instead of partition by partition:
// changes are heard at once and without steps, and a response that keeps changing moves evenly
// from crossfade to crossfade. While a crossfade runs, a newer response waits for it to end
// (only the latest is kept). All memory is allocated by the constructor; a response change costs
// one forward transform per partition, a crossfade one more partition sum and inverse transform
// per block while it lasts. Expects finite input and taps.
class CFadingConvolver
{
public:
	using Complex = std::complex<double>;

	// blockLength L a power of two; responses of up to maxTaps taps.
	CFadingConvolver (int maxTaps, int blockLength);
	~CFadingConvolver ();
	CFadingConvolver (const CFadingConvolver&) = delete;
	CFadingConvolver& operator= (const CFadingConvolver&) = delete;

	// Taps 0..count - 1 (at most maxTaps), copied. fadeBlocks 0 installs it at once, at the next
	// block; otherwise it fades in over that many blocks from the next one on.
	void setResponse (const double* taps, int count, int fadeBlocks);

	void processSample (double x);
	// The output belonging to the sample just fed.
	double output () const { return m_dOutput; }

	int latency () const { return m_nBlock; }
	int blockLength () const { return m_nBlock; }
	// A crossfade runs, or a response waits to be taken in.
	bool changing () const { return m_bFading || m_bPending; }
	// A response waits to be taken in; it will be, right at the end of a crossfade under way.
	bool waiting () const { return m_bPending; }
	// Takes over the other convolver's signal history (same sizes): its response, from the next
	// block on, then hears what the other has heard. Its own response stays.
	void copyHistory (const CFadingConvolver& other);
	// Zeroes the signal history; the response stays (a crossfade under way ends at once on the new
	// one).
	void reset ();

private:
	void endBlock ();
	void loadSpectra (int slot, const double* taps, int count);
	void partitionSum (int slot, double* out);

	int m_nBlock;      // L
	int m_nBins;       // L + 1
	int m_nPartitions; // P
	int m_nMaxTaps;
	ARFFT m_forward;
	BRFFT m_backward;
	// Input spectra, a ring of P, split into real and imaginary parts (P x bins each).
	std::unique_ptr<double[]> m_pInputRe;
	std::unique_ptr<double[]> m_pInputIm;
	int m_nNewest = 0;
	// Two response slots, P x bins each, and the partitions each uses.
	std::unique_ptr<double[]> m_pResponseRe[2];
	std::unique_ptr<double[]> m_pResponseIm[2];
	int m_nUsed[2] = {0, 0};
	int m_nActive = 0;
	// Time domain: the input frame (last block, this block), the output blocks of both slots.
	std::unique_ptr<double[]> m_pFrame;
	std::unique_ptr<double[]> m_pOut[2];
	std::unique_ptr<double[]> m_pSumRe;
	std::unique_ptr<double[]> m_pSumIm;
	std::unique_ptr<Complex[]> m_pSpectrum;
	int m_nPos = 0;
	double m_dOutput = 0.0;
	// Crossfade from the active slot to the other, sample by sample.
	bool m_bFading = false;
	int m_nFadePos = 0;
	int m_nFadeLength = 0;
	// A response waiting for the slot.
	bool m_bPending = false;
	int m_nPendingCount = 0;
	int m_nPendingFade = 0;
	std::unique_ptr<double[]> m_pPending;
	std::unique_ptr<double[]> m_pPadded; // one partition, zero-padded to 2L
};

} // namespace Ferrowind::Dsp
