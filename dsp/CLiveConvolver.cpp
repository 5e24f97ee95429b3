#include "dsp/CLiveConvolver.h"

#include "dsp/CpuKernels.h"
#include "dsp/DotProduct.h"
#include "dsp/PartitionSum.h"

#include <algorithm>
#include <cassert>
#include <utility>

namespace Ferrowind::Dsp {

namespace {

int roundUp4 (int n) { return (n + 3) & ~3; }

// Rows of a response of `count` taps beyond the head.
int tailRows (int count, int L) { return std::max (0, (count + L - 1) / L - 1); }

} // namespace

const char* CLiveConvolver::kernelName () { return useAvx2Kernels () ? "avx2" : "sse2"; }

CLiveConvolver::CLiveConvolver (int maxTaps, int blockLength)
: m_nBlock (blockLength), m_nMaxTaps (std::max (maxTaps, 1)),
  m_nRows (roundUp4 (std::max (1, tailRows (std::max (maxTaps, 1), blockLength)))),
  m_pDot (useAvx2Kernels () ? dotProductAvx2 : dotProductSse2),
  m_pPartitionSums (useAvx2Kernels () ? partitionSumsAvx2 : partitionSumsSse2),
  m_forward (2 * blockLength), m_backward (2 * blockLength)
{
	assert (blockLength >= kDotProductGranule && (blockLength & (blockLength - 1)) == 0);
	const int L = m_nBlock;
	const size_t rows = static_cast<size_t> (m_nRows) * L;
	m_pFrame = makeAlignedArray<double> (2 * L);
	m_pSignalRe = makeAlignedArray<double> (2 * rows);
	m_pSignalIm = makeAlignedArray<double> (2 * rows);
	for (int s = 0; s < 2; ++s)
	{
		m_pHead[s] = makeAlignedArray<double> (L);
		m_pPartRe[s] = makeAlignedArray<double> (rows);
		m_pPartIm[s] = makeAlignedArray<double> (rows);
		m_pTail[s] = makeAlignedArray<double> (L);
	}
	m_pChunkList = std::make_unique<int[]> (m_nRows / 4);
	for (int c = 0; c < m_nRows / 4; ++c)
		m_pChunkList[c] = c;
	m_pSumRe = makeAlignedArray<double> (L);
	m_pSumIm = makeAlignedArray<double> (L);
	m_pPadded = makeAlignedArray<double> (2 * L);
	m_pInverse = makeAlignedArray<double> (2 * L);
	m_pPending = std::make_unique<double[]> (m_nMaxTaps);
	m_pPrepTaps = std::make_unique<double[]> (m_nMaxTaps);
}

CLiveConvolver::~CLiveConvolver () = default;

void CLiveConvolver::setResponse (const double* taps, int count, int fadeBlocks)
{
	count = std::clamp (count, 0, m_nMaxTaps);
	std::copy_n (taps, count, m_pPending.get ());
	m_nPendingCount = count;
	m_nPendingFade = std::max (fadeBlocks, 0);
	m_bPending = true;
	if (!m_bHeard)
	{
		// A silent past needs no crossfade: the response is in force before the next sample.
		if (m_bFading)
		{
			m_bFading = false;
			m_nActive = 1 - m_nActive;
		}
		startPreparing (m_nActive, true);
	}
}

void CLiveConvolver::reset ()
{
	const int L = m_nBlock;
	const size_t rows = static_cast<size_t> (m_nRows) * L;
	std::fill_n (m_pFrame.get (), 2 * L, 0.0);
	std::fill_n (m_pSignalRe.get (), 2 * rows, 0.0);
	std::fill_n (m_pSignalIm.get (), 2 * rows, 0.0);
	for (auto& tail : m_pTail)
		std::fill_n (tail.get (), L, 0.0);
	m_nNewest = 0;
	m_nPos = 0;
	m_dOutput = 0.0;
	m_bHeard = false;
	// A fade cut short ends where it was going.
	if (m_bFading)
	{
		m_bFading = false;
		m_nActive = 1 - m_nActive;
	}
	if (m_bPending)
		startPreparing (m_nActive, true);
	else if (m_bPreparing && !m_bInPlace)
	{
		// The rows done so far stay; the rest keep ahead of the input as in a fresh start.
		m_nActive = m_nPrepSlot;
		m_bInPlace = true;
		loadHead (m_nActive, m_pPrepTaps.get (), m_nPrepCount);
		m_nChunks[m_nActive] = m_nPrepDone / 4;
	}
}

void CLiveConvolver::copyHistory (const CLiveConvolver& other)
{
	if (other.m_nBlock != m_nBlock || other.m_nRows != m_nRows)
		return;
	const int L = m_nBlock;
	const size_t rows = static_cast<size_t> (m_nRows) * L;
	const size_t newest = static_cast<size_t> (other.m_nNewest) * L;
	std::copy_n (other.m_pFrame.get (), 2 * L, m_pFrame.get ());
	for (size_t copy = 0; copy < 2 * rows; copy += rows)
	{
		std::copy_n (other.m_pSignalRe.get () + newest, rows, m_pSignalRe.get () + copy);
		std::copy_n (other.m_pSignalIm.get () + newest, rows, m_pSignalIm.get () + copy);
	}
	m_nNewest = 0;
	m_nPos = other.m_nPos;
	m_dOutput = other.m_dOutput;
	m_bHeard = other.m_bHeard;
	// A response taken in on a silent past would meet partitions not yet transformed.
	if (m_bHeard && m_bPreparing && m_bInPlace)
		while (m_bPreparing)
			prepare ();
	// The rest of this block with this response.
	tailSum (m_nActive);
	if (m_bFading)
		tailSum (1 - m_nActive);
}

void CLiveConvolver::endBlock ()
{
	const int L = m_nBlock;
	const size_t K = static_cast<size_t> (m_nRows);
	m_nPos = 0;
	m_nNewest = (m_nNewest == 0 ? m_nRows : m_nNewest) - 1;
	double* re = m_pSignalRe.get () + static_cast<size_t> (m_nNewest) * L;
	double* im = m_pSignalIm.get () + static_cast<size_t> (m_nNewest) * L;
	m_forward.forwardPacked (m_pFrame.get (), re, im);
	std::copy_n (re, L, re + K * L);
	std::copy_n (im, L, im + K * L);
	std::copy_n (m_pFrame.get () + L, L, m_pFrame.get ());

	// A waiting response enters between two crossfades, so a fade always runs to its end; one
	// newer than the response being prepared starts the preparation again.
	if (m_bPending && !m_bFading && !(m_bPreparing && m_bInPlace))
		startPreparing (1 - m_nActive, false);
	if (m_bPreparing)
		prepare ();
	tailSum (m_nActive);
	if (m_bFading)
		tailSum (1 - m_nActive);
}

void CLiveConvolver::startPreparing (int slot, bool inPlace)
{
	std::swap (m_pPending, m_pPrepTaps);
	m_bPending = false;
	int count = m_nPendingCount;
	// Trailing zero taps need no partitions.
	while (count > 0 && m_pPrepTaps[count - 1] == 0.0)
		--count;
	m_nPrepCount = count;
	m_nPrepFade = m_nPendingFade;
	m_nPrepRows = tailRows (count, m_nBlock);
	m_nPrepDone = 0;
	m_nPrepSlot = slot;
	m_bPreparing = true;
	m_bInPlace = inPlace;
	if (inPlace)
	{
		loadHead (slot, m_pPrepTaps.get (), count);
		m_nChunks[slot] = 0;
		if (m_nPrepRows == 0)
			finishPreparing ();
	}
}

void CLiveConvolver::prepare ()
{
	const int slot = m_nPrepSlot;
	const int to = std::min (m_nPrepDone + kTransformsPerBlock, m_nPrepRows);
	for (int k = m_nPrepDone; k < to; ++k)
		transformPartition (slot, k);
	m_nPrepDone = to;
	if (m_nPrepDone == m_nPrepRows)
		finishPreparing ();
	else if (m_bInPlace)
		// Four rows a block from the first block on: the input reaches row b at block b + 1.
		m_nChunks[slot] = m_nPrepDone / 4;
}

void CLiveConvolver::finishPreparing ()
{
	const int slot = m_nPrepSlot;
	zeroRows (slot, m_nPrepRows, roundUp4 (m_nPrepRows));
	m_nChunks[slot] = roundUp4 (m_nPrepRows) / 4;
	m_bPreparing = false;
	if (m_bInPlace)
		return;
	loadHead (slot, m_pPrepTaps.get (), m_nPrepCount);
	if (m_nPrepFade == 0)
		m_nActive = slot;
	else
	{
		m_bFading = true;
		m_nFadePos = 0;
		m_nFadeLength = m_nPrepFade * m_nBlock;
	}
}

void CLiveConvolver::loadHead (int slot, const double* taps, int count)
{
	const int L = m_nBlock;
	double* head = m_pHead[slot].get ();
	for (int i = 0; i < L; ++i)
		head[i] = L - 1 - i < count ? taps[L - 1 - i] : 0.0;
}

void CLiveConvolver::transformPartition (int slot, int partition)
{
	const int L = m_nBlock;
	const int first = (partition + 1) * L;
	const int n = std::min (L, m_nPrepCount - first);
	double* padded = m_pPadded.get ();
	std::copy_n (m_pPrepTaps.get () + first, n, padded);
	std::fill (padded + n, padded + 2 * L, 0.0);
	const size_t row = static_cast<size_t> (partition) * L;
	m_forward.forwardPacked (padded, m_pPartRe[slot].get () + row, m_pPartIm[slot].get () + row);
}

void CLiveConvolver::zeroRows (int slot, int from, int to)
{
	const size_t L = static_cast<size_t> (m_nBlock);
	std::fill (m_pPartRe[slot].get () + from * L, m_pPartRe[slot].get () + to * L, 0.0);
	std::fill (m_pPartIm[slot].get () + from * L, m_pPartIm[slot].get () + to * L, 0.0);
}

void CLiveConvolver::tailSum (int slot)
{
	const int L = m_nBlock;
	double* tail = m_pTail[slot].get ();
	if (m_nChunks[slot] == 0)
	{
		std::fill_n (tail, L, 0.0);
		return;
	}
	const size_t newest = static_cast<size_t> (m_nNewest) * L;
	const PartitionSumBlock block {m_pSignalRe.get () + newest,
	                               m_pSignalIm.get () + newest,
	                               m_pPartRe[slot].get (),
	                               m_pPartIm[slot].get (),
	                               m_pChunkList.get (),
	                               m_nChunks[slot],
	                               L,
	                               m_pSumRe.get (),
	                               m_pSumIm.get ()};
	m_pPartitionSums (block, L);
	// Overlap-save: the second half of the frame is the block's output.
	m_backward.backwardNormalizedPacked (m_pSumRe.get (), m_pSumIm.get (), m_pInverse.get ());
	std::copy_n (m_pInverse.get () + L, L, tail);
}

} // namespace Ferrowind::Dsp
