/*
 * Holds the signal and partition spectra of a uniformly partitioned convolution in slot-ordered
 * rows and forms, per bin, the sum of products over all partitions. Signal rows are written twice,
 * K rows apart, so each sum reads K consecutive rows without wrapping; partition rows carry a
 * count of non-zero bins, from which the groups of four partitions with any non-zero bin are
 * listed and the rest skipped. Bins arrive one at a time through process, a block at a time
 * through processBlock, or as rows written in place, each followed by its ...Written call, before
 * sumBlock, which runs a SIMD kernel over most bins and sumBin over the rest.
 */
#include "dsp/CSpectralDelayLine.h"

#include "dsp/PartitionSum.h"

#include "dsp/CpuKernels.h"

#include <algorithm>
#include <cassert>

namespace Ferrowind::Dsp {

namespace {

// A block-sum routine, the number of bins it handles per step, and a name for reporting.
struct Kernel
{
	void (*sums) (const PartitionSumBlock& block, int bins);
	int width;
	const char* name;
};

const Kernel& kernel ()
{
	// Each built once on first use; which one is returned is decided by useAvx2Kernels at each
	// call, and the constructor stores the pointer and width chosen.
	static const Kernel sse2 {partitionSumsSse2, kPartitionSumsSse2Width, "sse2"};
	static const Kernel avx2 {partitionSumsAvx2, kPartitionSumsAvx2Width, "avx2"};
	return useAvx2Kernels () ? avx2 : sse2;
}

} // namespace

const char* CSpectralDelayLine::kernelName () { return kernel ().name; }

CSpectralDelayLine::CSpectralDelayLine (int ringSize, int binsPerPartition)
: m_nRingSize (ringSize), m_nBins (binsPerPartition), m_nSlots (ringSize / binsPerPartition),
  m_pKernel (kernel ().sums), m_nKernelWidth (kernel ().width)
{
	assert (binsPerPartition >= 1 && (binsPerPartition & (binsPerPartition - 1)) == 0);
	assert (ringSize >= binsPerPartition && (ringSize & (ringSize - 1)) == 0);
	const std::size_t size = static_cast<std::size_t> (m_nRingSize);
	// Two cache lines between one array and the next.
	constexpr std::size_t kSkew = 2 * kArrayAlignment / sizeof (double);
	// The signal arrays take 2C doubles each for their doubled rows, the partition arrays C each,
	// with kSkew doubles between one array and the next.
	m_pStore = makeAlignedArray<double> (6 * size + 4 * kSkew);
	m_pSignalRe = m_pStore.get ();
	m_pSignalIm = m_pSignalRe + 2 * size + kSkew;
	m_pPartitionRe = m_pSignalIm + 2 * size + kSkew;
	m_pPartitionIm = m_pPartitionRe + size + kSkew;
	m_pNonZeroBins = std::make_unique<int[]> (m_nSlots);
	// K / 4 + 1 entries: at least one even when K is below four, where updateChunks lists none.
	m_pChunks = std::make_unique<int[]> (m_nSlots / 4 + 1);
	m_pSumRe = makeAlignedArray<double> (m_nBins);
	m_pSumIm = makeAlignedArray<double> (m_nBins);
}

void CSpectralDelayLine::clear ()
{
	const std::size_t size = static_cast<std::size_t> (m_nRingSize);
	std::fill_n (m_pSignalRe, 2 * size, 0.0);
	std::fill_n (m_pSignalIm, 2 * size, 0.0);
	std::fill_n (m_pPartitionRe, size, 0.0);
	std::fill_n (m_pPartitionIm, size, 0.0);
	std::fill_n (m_pNonZeroBins.get (), m_nSlots, 0);
	std::fill_n (m_pSumRe.get (), m_nBins, 0.0);
	std::fill_n (m_pSumIm.get (), m_nBins, 0.0);
	m_nChunkCount = 0;
	m_bChunksStale = false;
}

// Slot s of the ring is signal row (K - s) mod K, kept twice, K rows apart, so that rows r .. r +
// K - 1 hold the signals stored 0 .. K - 1 slots ago without a wrap; the partition stored at
// slot s is partition s - 1.
void CSpectralDelayLine::storeSignalBin (int slot, int bin, Complex value)
{
	const int K = m_nSlots;
	// Example: K = 4, slot 1 gives row 3 and its copy row 7; a sum from row 3 then reads rows 3 ..
	// 6, the signals of slots 1, 0, 3, 2, newest first.
	const std::ptrdiff_t at = static_cast<std::ptrdiff_t> ((K - slot) & (K - 1)) * m_nBins + bin;
	const std::ptrdiff_t again = at + m_nRingSize;
	m_pSignalRe[at] = m_pSignalRe[again] = value.real ();
	m_pSignalIm[at] = m_pSignalIm[again] = value.imag ();
}

void CSpectralDelayLine::storePartitionBin (int slot, int bin, Complex value)
{
	const int K = m_nSlots;
	// Partition s - 1 modulo K, so slot 0 stores partition K - 1.
	const int part = (slot + K - 1) & (K - 1);
	const std::ptrdiff_t at = static_cast<std::ptrdiff_t> (part) * m_nBins + bin;
	const bool wasZero = m_pPartitionRe[at] == 0.0 && m_pPartitionIm[at] == 0.0;
	const bool isZero = value.real () == 0.0 && value.imag () == 0.0;
	m_pPartitionRe[at] = value.real ();
	m_pPartitionIm[at] = value.imag ();
	// The count changes only when a bin moves between zero and non-zero, and the group list goes
	// stale only when the partition as a whole turns zero or non-zero.
	if (wasZero != isZero)
	{
		const int before = m_pNonZeroBins[part];
		m_pNonZeroBins[part] = before + (isZero ? -1 : 1);
		m_bChunksStale = m_bChunksStale || (before == 0) != (m_pNonZeroBins[part] == 0);
	}
}

void CSpectralDelayLine::updateChunks ()
{
	if (!m_bChunksStale)
		return;
	m_bChunksStale = false;
	m_nChunkCount = 0;
	// Below four partitions K / 4 is zero and no group is listed; sumBin then sums every partition
	// without the list.
	for (int c = 0; c < m_nSlots / 4; ++c)
	{
		const int* n = m_pNonZeroBins.get () + 4 * c;
		if (n[0] != 0 || n[1] != 0 || n[2] != 0 || n[3] != 0)
			m_pChunks[m_nChunkCount++] = c;
	}
}

CSpectralDelayLine::Complex CSpectralDelayLine::sumBin (int signalRow, int bin) const
{
	const int K = m_nSlots;
	const std::ptrdiff_t B = m_nBins;
	const double* sr = m_pSignalRe + bin;
	const double* si = m_pSignalIm + bin;
	const double* pr = m_pPartitionRe + bin;
	const double* pi = m_pPartitionIm + bin;
	auto term = [&] (int k, double& re, double& im) {
		const std::ptrdiff_t s = (signalRow + k) * B;
		const std::ptrdiff_t p = k * B;
		// Bin 0 holds DC and Nyquist as real and imaginary parts, so each multiplies only with its
		// own counterpart.
		if (bin == 0)
		{
			re += sr[s] * pr[p];
			im += si[s] * pi[p];
		}
		else
		{
			re += sr[s] * pr[p] - si[s] * pi[p];
			im += sr[s] * pi[p] + si[s] * pr[p];
		}
	};
	// Fewer than four partitions: one running sum.
	if (K < 4)
	{
		double re = 0.0, im = 0.0;
		for (int k = 0; k < K; ++k)
			term (k, re, im);
		return {re, im};
	}
	double re[4] = {}, im[4] = {};
	// Partial sum l takes the partitions with k mod 4 = l, in ascending k since the groups are
	// listed in ascending order.
	for (int c = 0; c < m_nChunkCount; ++c)
		for (int l = 0; l < 4; ++l)
			term (4 * m_pChunks[c] + l, re[l], im[l]);
	return {(re[0] + re[1]) + (re[2] + re[3]), (im[0] + im[1]) + (im[2] + im[3])};
}

CSpectralDelayLine::Complex CSpectralDelayLine::process (int position, Complex signalBin,
                                                         Complex partitionBin)
{
	// Example: C = 1024, B = 256, position 1300 gives q = 276, slot 1, bin 20; positions wrap
	// modulo C.
	const int q = position & (m_nRingSize - 1);
	storePartitionBin (q / m_nBins, q & (m_nBins - 1), partitionBin);
	return process (position, signalBin);
}

CSpectralDelayLine::Complex CSpectralDelayLine::process (int position, Complex signalBin)
{
	const int q = position & (m_nRingSize - 1);
	const int slot = q / m_nBins;
	const int bin = q & (m_nBins - 1);
	storeSignalBin (slot, bin, signalBin);
	updateChunks ();
	// The row of the signal just stored, the newest in the sum.
	return sumBin ((m_nSlots - slot) & (m_nSlots - 1), bin);
}

CSpectralDelayLine::Row CSpectralDelayLine::signalRow (int firstPosition)
{
	const int K = m_nSlots;
	const int slot = (firstPosition & (m_nRingSize - 1)) / m_nBins;
	const std::ptrdiff_t at = static_cast<std::ptrdiff_t> ((K - slot) & (K - 1)) * m_nBins;
	return {m_pSignalRe + at, m_pSignalIm + at};
}

void CSpectralDelayLine::signalRowWritten (int firstPosition)
{
	const Row row = signalRow (firstPosition);
	// Mirrors the row into its copy K rows on, which the sums read past row K - 1.
	std::copy_n (row.re, m_nBins, row.re + m_nRingSize);
	std::copy_n (row.im, m_nBins, row.im + m_nRingSize);
}

CSpectralDelayLine::Row CSpectralDelayLine::partitionRow (int firstPosition)
{
	const int K = m_nSlots;
	const int slot = (firstPosition & (m_nRingSize - 1)) / m_nBins;
	const std::ptrdiff_t at = static_cast<std::ptrdiff_t> ((slot + K - 1) & (K - 1)) * m_nBins;
	return {m_pPartitionRe + at, m_pPartitionIm + at};
}

void CSpectralDelayLine::partitionRowWritten (int firstPosition)
{
	const Row row = partitionRow (firstPosition);
	// Recounts the whole row, since in-place writes bypass storePartitionBin's per-bin tracking.
	const int part = static_cast<int> ((row.re - m_pPartitionRe) / m_nBins);
	int nonZero = 0;
	for (int bin = 0; bin < m_nBins; ++bin)
		nonZero += row.re[bin] != 0.0 || row.im[bin] != 0.0;
	m_bChunksStale = m_bChunksStale || (m_pNonZeroBins[part] == 0) != (nonZero == 0);
	m_pNonZeroBins[part] = nonZero;
}

void CSpectralDelayLine::sumBlock (int firstPosition, double* sumRe, double* sumIm)
{
	const int B = m_nBins;
	const int K = m_nSlots;
	assert ((firstPosition & (B - 1)) == 0);
	updateChunks ();
	const Row newest = signalRow (firstPosition);
	int done = 0;
	if (K >= 4)
	{
		const PartitionSumBlock block {
		    newest.re,     newest.im, m_pPartitionRe, m_pPartitionIm, m_pChunks.get (),
		    m_nChunkCount, B,         sumRe,          sumIm};
		// Bins for the kernel, rounded down to its width: B = 2 with a width of 4 leaves every bin
		// to sumBin. Below four partitions the kernel is not used.
		done = B - B % m_nKernelWidth;
		m_pKernel (block, done);
	}
	// What the kernel's width leaves over.
	const int row = static_cast<int> ((newest.re - m_pSignalRe) / B);
	for (int bin = done; bin < B; ++bin)
	{
		const Complex sum = sumBin (row, bin);
		sumRe[bin] = sum.real ();
		sumIm[bin] = sum.imag ();
	}
}

void CSpectralDelayLine::processBlock (int firstPosition, const Complex* signalBins,
                                       const Complex* partitionBins, Complex* sums)
{
	const int B = m_nBins;
	const Row signal = signalRow (firstPosition);
	for (int bin = 0; bin < B; ++bin)
	{
		signal.re[bin] = signalBins[bin].real ();
		signal.im[bin] = signalBins[bin].imag ();
	}
	// The mirror copy must be in place before sumBlock reads the rows.
	signalRowWritten (firstPosition);
	if (partitionBins != nullptr)
	{
		const Row partition = partitionRow (firstPosition);
		for (int bin = 0; bin < B; ++bin)
		{
			partition.re[bin] = partitionBins[bin].real ();
			partition.im[bin] = partitionBins[bin].imag ();
		}
		// Recounts the partition's non-zero bins, which may change the group list.
		partitionRowWritten (firstPosition);
	}
	sumBlock (firstPosition, m_pSumRe.get (), m_pSumIm.get ());
	// The sums land in the internal real and imaginary arrays first and are packed as complex
	// values here.
	for (int bin = 0; bin < B; ++bin)
		sums[bin] = Complex (m_pSumRe[bin], m_pSumIm[bin]);
}

} // namespace Ferrowind::Dsp
