#pragma once

#include <complex>
#include <cstddef>
#include <memory>

namespace Ferrowind::Dsp {

// Frequency-domain delay line of the per-sample partitioned convolution: for one bin per call it
// stores the newest signal and partition bins and returns the sum over all partitions of
// signal spectrum (block J - 1 - k) times partition spectrum k. Bin 0 holds DC and Nyquist packed
// as (real, imaginary), which multiply separately.
//
// Position q (0..C-1) addresses bin q mod B of slot q / B, as in a ring of C bins. Storage is per
// bin, so one call reads two contiguous runs: the signal history of that bin, kept twice in a
// row so the window never wraps, and the partition spectra of that bin in partition order.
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

	int ringSize () const { return m_nRingSize; }
	int binsPerPartition () const { return m_nBins; }

private:
	Complex run (int position, Complex signalBin, const Complex* partitionBin);
	// Keeps the count of non-zero bins of a partition and the end of the live partitions.
	void countPartitionBin (int part, bool wasZero, bool isZero);

	// Per bin, 6 K doubles: signal real [2K], signal imaginary [2K], partition real [K],
	// partition imaginary [K].
	std::unique_ptr<double[]> m_pStore;
	// Non-zero bins per partition. A partition without any adds exact zeros to the sum, and
	// the partitions from m_nLiveEnd on are all such: the sum stops there, in steps of four so
	// that each product still lands in the partial sum it had.
	std::unique_ptr<int[]> m_pNonZeroBins;
	int m_nLiveEnd = 0;
	Complex m_accumulator {0.0, 0.0};
	int m_nRingSize;
	int m_nBins;
	int m_nSlots;
};

} // namespace Ferrowind::Dsp
