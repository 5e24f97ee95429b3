#pragma once

#include "dsp/AlignedArray.h"

#include <complex>
#include <cstddef>
#include <memory>

namespace Ferrowind::Dsp {

struct PartitionSumBlock;

// Frequency-domain delay line of the partitioned convolution: it stores the newest signal and
// partition bins and returns, per bin, the sum over all partitions of signal spectrum
// (block J - 1 - k) times partition spectrum k. Bin 0 holds DC and Nyquist packed as
// (real, imaginary), which multiply separately.
//
// Position q (0..C-1) addresses bin q mod B of slot q / B, as in a ring of C bins. Storage is
// per slot, one row of B bins each, real and imaginary parts apart, so that a block's sums run
// over whole rows.
//
// Each sum is formed as four partial sums of the partitions k = 0, 1, 2, 3 mod 4, in ascending k,
// added up as (s0 + s1) + (s2 + s3). Partitions whose bins are all zero are left out: a partial
// sum starts at +0 and so never becomes -0, and adding a zero product would leave it as it is.
class CSpectralDelayLine
{
public:
	using Complex = std::complex<double>;

	// ringSize C and binsPerPartition B are powers of two, C a multiple of B.
	CSpectralDelayLine (int ringSize, int binsPerPartition);
	CSpectralDelayLine (const CSpectralDelayLine&) = delete;
	CSpectralDelayLine& operator= (const CSpectralDelayLine&) = delete;

	// Stores the bins at position q and returns the sum for bin q mod B over all partitions.
	Complex process (int position, Complex signalBin, Complex partitionBin);
	// The same, keeping the partition bin stored at q from before.
	Complex process (int position, Complex signalBin);
	// B calls of process at positions first .. first + B - 1 (first a multiple of B) in one pass,
	// with the same results: sums[p] is the sum for bin p. Without partition bins the partition
	// spectra stored before are kept.
	void processBlock (int firstPosition, const Complex* signalBins, const Complex* partitionBins,
	                   Complex* sums);

	// Forgets every stored bin, as after construction. Allocates nothing.
	void clear ();

	// The same in steps, for a convolver whose transforms write the bins in place: before the
	// block at `first`, its B signal bins go to signalRow and, if new, its partition bins to
	// partitionRow (real and imaginary parts apart, bin 0 packed), each followed by the
	// matching ...Written call; then sumBlock gives the block's sums, real and imaginary parts
	// apart. Rows are filled only after the sums of the block before them.
	struct Row
	{
		double* re;
		double* im;
	};
	Row signalRow (int firstPosition);
	void signalRowWritten (int firstPosition);
	Row partitionRow (int firstPosition);
	void partitionRowWritten (int firstPosition);
	void sumBlock (int firstPosition, double* sumRe, double* sumIm);

	int ringSize () const { return m_nRingSize; }
	int binsPerPartition () const { return m_nBins; }

	// The block pass's kernel: "avx2" where the processor has AVX2, "sse2" otherwise or when the
	// environment sets FERROWIND_FORCE_SSE2=1. Both give the same bits.
	static const char* kernelName ();

private:
	void storeSignalBin (int slot, int bin, Complex value);
	void storePartitionBin (int slot, int bin, Complex value);
	// The groups of four partitions that hold a non-zero bin.
	void updateChunks ();
	// Sum for one bin with the partitions as stored; signalRow is the row of the newest signal.
	Complex sumBin (int signalRow, int bin) const;

	int m_nRingSize;
	int m_nBins;
	int m_nSlots;
	void (*m_pKernel) (const PartitionSumBlock& block, int bins);
	int m_nKernelWidth;
	// Rows of B doubles: signal real and imaginary (2 K rows each, every row kept twice),
	// partition real and imaginary (K rows each).
	// One allocation, the four arrays a few cache lines apart: at distances of whole pages their
	// rows would compete for the same cache sets.
	AlignedArray<double> m_pStore;
	double* m_pSignalRe;
	double* m_pSignalIm;
	double* m_pPartitionRe;
	double* m_pPartitionIm;
	// Non-zero bins per partition, and the groups of four with any.
	std::unique_ptr<int[]> m_pNonZeroBins;
	std::unique_ptr<int[]> m_pChunks;
	int m_nChunkCount = 0;
	bool m_bChunksStale = false;
	// Sums of one block, real and imaginary parts apart.
	AlignedArray<double> m_pSumRe;
	AlignedArray<double> m_pSumIm;
};

} // namespace Ferrowind::Dsp
