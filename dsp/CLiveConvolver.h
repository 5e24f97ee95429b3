#pragma once

#include "dsp/ARFFT.h"
#include "dsp/AlignedArray.h"
#include "dsp/BRFFT.h"

namespace Ferrowind::Dsp {

struct PartitionSumBlock;

// A mono FIR without latency: the output of a sample includes that sample times tap 0. Taps
// 0 .. L - 1 run in direct form, sample by sample; taps L and on by uniformly partitioned
// overlap-save convolution of block L, whose partition k + 1 meets the input k + 1 blocks back,
// so every block's FFT part is computed at the end of the block before it, when its input is
// complete. Per block one forward transform, one partition sum and one inverse transform.
//
// A new response takes over by a linear crossfade of the outputs of the old and the new one over
// the same input history, as in CFadingConvolver. Its partitions are transformed at most
// kTransformsPerBlock per block, from the block end after setResponse on, and the crossfade (or,
// with fadeBlocks 0, the switch) starts at the block end where the last of them is done:
// ceil ((taps - L) / L / kTransformsPerBlock) block ends after the call, at least one. While a
// crossfade runs, a newer response waits for it to end; a newer one given during the
// transforms starts them again. Only the latest is kept. On a convolver that has heard nothing
// since construction or reset, a response is in force at once: its partitions are transformed
// before the input reaches them. All memory is allocated by the constructor. Expects finite
// input and taps.
class CLiveConvolver
{
public:
	static constexpr int kTransformsPerBlock = 4;

	// blockLength L a power of two of at least 8; responses of up to maxTaps taps.
	CLiveConvolver (int maxTaps, int blockLength);
	~CLiveConvolver ();
	CLiveConvolver (const CLiveConvolver&) = delete;
	CLiveConvolver& operator= (const CLiveConvolver&) = delete;

	// Taps 0 .. count - 1 (at most maxTaps), copied; no transform here. fadeBlocks 0 switches
	// at the block end where the response is ready; otherwise it fades in over that many blocks
	// from there.
	void setResponse (const double* taps, int count, int fadeBlocks);

	void processSample (double x)
	{
		const int p = m_nPos;
		const int L = m_nBlock;
		m_pFrame[L + p] = x;
		m_bHeard = true;
		// The last L samples, oldest first, meet the head taps stored in reverse.
		const double* window = m_pFrame.get () + p + 1;
		double y = m_pDot (m_pHead[m_nActive].get (), window, L) + m_pTail[m_nActive][p];
		if (m_bFading)
		{
			const int other = 1 - m_nActive;
			const double next = m_pDot (m_pHead[other].get (), window, L) + m_pTail[other][p];
			// Linear: crossfades that follow each other move the response at an even pace.
			const double g = (m_nFadePos + 0.5) / m_nFadeLength;
			y += g * (next - y);
			if (++m_nFadePos == m_nFadeLength)
			{
				m_bFading = false;
				m_nActive = other;
			}
		}
		m_dOutput = y;
		if (++m_nPos == L)
			endBlock ();
	}
	// The output belonging to the sample just fed.
	double output () const { return m_dOutput; }

	int latency () const { return 0; }
	int blockLength () const { return m_nBlock; }
	// A crossfade runs, or a response waits to be taken in.
	bool changing () const { return m_bFading || waiting (); }
	// A response waits for its crossfade (or switch): for a crossfade under way to end, or for
	// its partitions' transforms.
	bool waiting () const { return m_bPending || (m_bPreparing && !m_bInPlace); }
	// Takes over the other convolver's signal history (same sizes): its response, from the next
	// sample on, hears what the other has heard. Its own response stays.
	void copyHistory (const CLiveConvolver& other);
	// Zeroes the signal history. The latest response given is in force at once: a crossfade
	// under way ends on the new one, and one that waits is taken in without a fade.
	void reset ();

	// The head's kernel: "avx2" or "sse2" as dsp/CpuKernels chooses; both give the same bits.
	static const char* kernelName ();

private:
	void endBlock ();
	// Up to kTransformsPerBlock partitions of the response being prepared.
	void prepare ();
	void startPreparing (int slot, bool inPlace);
	void finishPreparing ();
	void loadHead (int slot, const double* taps, int count);
	void transformPartition (int slot, int partition);
	void zeroRows (int slot, int from, int to);
	// Output of the slot's partitions for the block that follows.
	void tailSum (int slot);

	int m_nBlock; // L
	int m_nMaxTaps;
	int m_nRows; // partition rows per slot, a multiple of 4
	double (*m_pDot) (const double*, const double*, int);
	void (*m_pPartitionSums) (const PartitionSumBlock&, int);
	ARFFT m_forward;
	BRFFT m_backward;
	// The input frame: the block before and the current block, 2L samples.
	AlignedArray<double> m_pFrame;
	// Signal spectra, rows of L bins (bin 0 packed as DC, Nyquist), each kept twice, K rows
	// apart: rows m_nNewest .. m_nNewest + K - 1 hold the frames ending 0 .. K - 1 blocks ago.
	AlignedArray<double> m_pSignalRe;
	AlignedArray<double> m_pSignalIm;
	int m_nNewest = 0;
	// Two response slots: head taps in reverse, partition spectra (row k for taps (k + 1) L ..
	// (k + 2) L - 1), the groups of four rows summed, and the FFT part of the current block.
	AlignedArray<double> m_pHead[2];
	AlignedArray<double> m_pPartRe[2];
	AlignedArray<double> m_pPartIm[2];
	int m_nChunks[2] = {0, 0};
	AlignedArray<double> m_pTail[2];
	int m_nActive = 0;
	std::unique_ptr<int[]> m_pChunkList; // 0, 1, 2, ...
	AlignedArray<double> m_pSumRe;
	AlignedArray<double> m_pSumIm;
	AlignedArray<double> m_pPadded;  // one partition, zero-padded to 2L
	AlignedArray<double> m_pInverse; // 2L samples of the inverse transform
	int m_nPos = 0;
	double m_dOutput = 0.0;
	// Nothing heard since construction or reset: the history is zero.
	bool m_bHeard = false;
	// Crossfade from the active slot to the other, sample by sample.
	bool m_bFading = false;
	int m_nFadePos = 0;
	int m_nFadeLength = 0;
	// The latest response given, not yet being prepared.
	bool m_bPending = false;
	int m_nPendingCount = 0;
	int m_nPendingFade = 0;
	std::unique_ptr<double[]> m_pPending;
	// The response being prepared: its taps, rows used, rows done, and whether it goes into the
	// active slot (in force already, no history to meet) or the other.
	bool m_bPreparing = false;
	bool m_bInPlace = false;
	int m_nPrepSlot = 0;
	int m_nPrepCount = 0;
	int m_nPrepFade = 0;
	int m_nPrepRows = 0;
	int m_nPrepDone = 0;
	std::unique_ptr<double[]> m_pPrepTaps;
};

} // namespace Ferrowind::Dsp
