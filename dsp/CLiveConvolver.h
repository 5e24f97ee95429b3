#pragma once

#include "dsp/ARFFT.h"
#include "dsp/AlignedArray.h"
#include "dsp/BRFFT.h"

namespace Ferrowind::Dsp {

struct PartitionSumBlock;

// A mono FIR without latency: the output of a sample includes that sample times tap 0. Taps
// 0 .. L - 1 run in direct form, sample by sample; the rest by uniformly partitioned overlap-save
// convolution in two sizes: taps L .. 4L - 1 in partitions of L, taps 4L and on in partitions of
// 4L. A level of block B holds partition k (taps (k + 1) B .. (k + 2) B - 1) against the input
// k + 1 of its blocks back, so its part of a block is computed at the end of the block before,
// when that input is complete (Gardner's scheme). Per block of L one forward transform, one
// partition sum and one inverse transform of size 2L, and every fourth block the same of size
// 8L: the long partitions cost a quarter as many products per sample as short ones would.
//
// A new response takes over by a linear crossfade of the outputs of the old and the new one over
// the same input history, as in CFadingConvolver. Its partitions are transformed from the block
// end after setResponse on, per block end kTransformsPerBlock short ones or one long one (of
// much the same cost), and the crossfade (or, with fadeBlocks 0, the switch) starts at the block
// end where the last of them is done: (short rows > 0) + long rows block ends after the call, at
// least one. While a crossfade runs, a newer response waits for it to end; a newer one given
// during the transforms starts them again. Only the latest is kept. On a convolver that has
// heard nothing since construction or reset, a response is in force at once: its partitions are
// transformed before the input reaches them. All memory is allocated by the constructor.
// Expects finite input and taps.
class CLiveConvolver
{
public:
	static constexpr int kTransformsPerBlock = 4;
	// The long partitions' block, in short blocks.
	static constexpr int kLongBlocks = 4;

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
		m_Short.frame[L + p] = x;
		m_bHeard = true;
		// The last L samples, oldest first, meet the head taps stored in reverse.
		const double* window = m_Short.frame.get () + p + 1;
		double y = m_pDot (m_pHead[m_nActive].get (), window, L) + m_Short.tail[m_nActive][p];
		if (m_bFading)
		{
			const int other = 1 - m_nActive;
			const double next = m_pDot (m_pHead[other].get (), window, L) + m_Short.tail[other][p];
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
	// One size of partitions: row k holds taps (k + 1) B .. (k + 2) B - 1 of the response, taps
	// up to `end` only.
	struct Level
	{
		Level (int blockLength, int maxRows, int endTap);
		void reset ();
		// The frame's forward transform becomes the newest signal row.
		void takeFrame ();
		void transformRow (int slot, int row, const double* taps, int count);
		void zeroRows (int slot, int from, int to);
		// The slot's output for the block that follows the newest signal row.
		void sum (int slot, void (*kernel) (const PartitionSumBlock&, int), const int* chunkList);
		// Rows of a response of `count` taps.
		int rowsOf (int count) const;

		int block; // B
		int rows;  // per slot, a multiple of 4
		int end;
		ARFFT forward;
		BRFFT backward;
		// The block before and the current block, 2B samples.
		AlignedArray<double> frame;
		// Signal spectra, rows of B bins (bin 0 packed as DC, Nyquist), each kept twice, `rows`
		// apart: rows newest .. newest + rows - 1 hold the frames ending 0 .. rows - 1 blocks ago.
		AlignedArray<double> signalRe;
		AlignedArray<double> signalIm;
		int newest = 0;
		AlignedArray<double> partRe[2];
		AlignedArray<double> partIm[2];
		// Groups of four rows summed.
		int chunks[2] = {0, 0};
		// The slot's output of this level over its current block.
		AlignedArray<double> tail[2];
		AlignedArray<double> sumRe;
		AlignedArray<double> sumIm;
		AlignedArray<double> padded;  // one partition, zero-padded to 2B
		AlignedArray<double> inverse; // 2B samples of the inverse transform
	};

	void endBlock ();
	// One block end's share of the transforms of the response being prepared.
	void prepare ();
	void startPreparing (int slot, bool inPlace);
	void finishPreparing ();
	// The slot sums the rows of the response being prepared, its last group of four padded with
	// zeros.
	void takeRows (int slot);
	void loadHead (int slot, const double* taps, int count);
	// The slot's partitioned output over the next short block: the long level's is added to the
	// short one's.
	void tailSum (int slot);

	int m_nBlock; // L
	int m_nMaxTaps;
	double (*m_pDot) (const double*, const double*, int);
	void (*m_pPartitionSums) (const PartitionSumBlock&, int);
	Level m_Short;
	Level m_Long;
	// The short blocks of the current long block done so far.
	int m_nSubBlock = 0;
	// Whether a slot's long output for the current long block is computed.
	bool m_bLongFresh[2] = {false, false};
	// Two response slots: head taps in reverse.
	AlignedArray<double> m_pHead[2];
	int m_nActive = 0;
	std::unique_ptr<int[]> m_pChunkList; // 0, 1, 2, ...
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
	// The response being prepared: its taps, rows of each level and those done, and whether it
	// goes into the active slot (in force already, no history to meet) or the other.
	bool m_bPreparing = false;
	bool m_bInPlace = false;
	int m_nPrepSlot = 0;
	int m_nPrepCount = 0;
	int m_nPrepFade = 0;
	int m_nPrepRows[2] = {0, 0};
	int m_nPrepDone[2] = {0, 0};
	std::unique_ptr<double[]> m_pPrepTaps;
};

} // namespace Ferrowind::Dsp
