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

enum
{
	kShortLevel,
	kLongLevel
};

} // namespace

CLiveConvolver::Level::Level (int blockLength, int maxRows, int endTap)
: block (blockLength), rows (roundUp4 (maxRows)), end (endTap), forward (2 * blockLength),
  backward (2 * blockLength)
{
	const size_t bins = static_cast<size_t> (rows) * block;
	frame = makeAlignedArray<double> (2 * block);
	signalRe = makeAlignedArray<double> (2 * bins);
	signalIm = makeAlignedArray<double> (2 * bins);
	for (int s = 0; s < 2; ++s)
	{
		partRe[s] = makeAlignedArray<double> (bins);
		partIm[s] = makeAlignedArray<double> (bins);
		tail[s] = makeAlignedArray<double> (block);
	}
	sumRe = makeAlignedArray<double> (block);
	sumIm = makeAlignedArray<double> (block);
	padded = makeAlignedArray<double> (2 * block);
	inverse = makeAlignedArray<double> (2 * block);
}

int CLiveConvolver::Level::rowsOf (int count) const
{
	const int taps = std::min (count, end);
	return std::max (0, (taps + block - 1) / block - 1);
}

void CLiveConvolver::Level::reset ()
{
	const size_t bins = static_cast<size_t> (rows) * block;
	std::fill_n (frame.get (), 2 * block, 0.0);
	std::fill_n (signalRe.get (), 2 * bins, 0.0);
	std::fill_n (signalIm.get (), 2 * bins, 0.0);
	for (auto& t : tail)
		std::fill_n (t.get (), block, 0.0);
	newest = 0;
}

void CLiveConvolver::Level::takeFrame ()
{
	if (rows == 0)
		return;
	const size_t B = static_cast<size_t> (block);
	newest = (newest == 0 ? rows : newest) - 1;
	double* re = signalRe.get () + newest * B;
	double* im = signalIm.get () + newest * B;
	forward.forwardPacked (frame.get (), re, im);
	std::copy_n (re, B, re + rows * B);
	std::copy_n (im, B, im + rows * B);
	std::copy_n (frame.get () + B, B, frame.get ());
}

void CLiveConvolver::Level::transformRow (int slot, int row, const double* taps, int count)
{
	const int first = (row + 1) * block;
	const int n = std::clamp (std::min (count, end) - first, 0, block);
	std::copy_n (taps + first, n, padded.get ());
	std::fill (padded.get () + n, padded.get () + 2 * block, 0.0);
	const size_t at = static_cast<size_t> (row) * block;
	forward.forwardPacked (padded.get (), partRe[slot].get () + at, partIm[slot].get () + at);
}

void CLiveConvolver::Level::zeroRows (int slot, int from, int to)
{
	const size_t B = static_cast<size_t> (block);
	std::fill (partRe[slot].get () + from * B, partRe[slot].get () + to * B, 0.0);
	std::fill (partIm[slot].get () + from * B, partIm[slot].get () + to * B, 0.0);
}

void CLiveConvolver::Level::sum (int slot, void (*kernel) (const PartitionSumBlock&, int),
                                 const int* chunkList)
{
	double* out = tail[slot].get ();
	if (chunks[slot] == 0)
	{
		std::fill_n (out, block, 0.0);
		return;
	}
	const size_t at = static_cast<size_t> (newest) * block;
	const PartitionSumBlock sums {signalRe.get () + at,
	                              signalIm.get () + at,
	                              partRe[slot].get (),
	                              partIm[slot].get (),
	                              chunkList,
	                              chunks[slot],
	                              block,
	                              sumRe.get (),
	                              sumIm.get ()};
	kernel (sums, block);
	// Overlap-save: the second half of the frame is the block's output.
	backward.backwardNormalizedPacked (sumRe.get (), sumIm.get (), inverse.get ());
	std::copy_n (inverse.get () + block, block, out);
}

const char* CLiveConvolver::kernelName () { return useAvx2Kernels () ? "avx2" : "sse2"; }

CLiveConvolver::CLiveConvolver (int maxTaps, int blockLength)
: m_nBlock (blockLength), m_nMaxTaps (std::max (maxTaps, 1)),
  m_pDot (useAvx2Kernels () ? dotProductAvx2 : dotProductSse2),
  m_pPartitionSums (useAvx2Kernels () ? partitionSumsAvx2 : partitionSumsSse2),
  m_Short (blockLength, kLongBlocks - 1, kLongBlocks * blockLength),
  m_Long (kLongBlocks * blockLength, std::max (0, (m_nMaxTaps - 1) / (kLongBlocks * blockLength)),
          m_nMaxTaps)
{
	assert (blockLength >= kDotProductGranule && (blockLength & (blockLength - 1)) == 0);
	for (auto& head : m_pHead)
		head = makeAlignedArray<double> (blockLength);
	const int chunks = std::max (m_Short.rows, m_Long.rows) / 4;
	m_pChunkList = std::make_unique<int[]> (std::max (chunks, 1));
	for (int c = 0; c < chunks; ++c)
		m_pChunkList[c] = c;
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
	m_Short.reset ();
	m_Long.reset ();
	m_nSubBlock = 0;
	m_bLongFresh[0] = m_bLongFresh[1] = false;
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
		takeRows (m_nActive);
	}
}

void CLiveConvolver::copyHistory (const CLiveConvolver& other)
{
	if (other.m_nBlock != m_nBlock || other.m_Short.rows != m_Short.rows ||
	    other.m_Long.rows != m_Long.rows)
		return;
	for (Level* level : {&m_Short, &m_Long})
	{
		const Level& from = level == &m_Long ? other.m_Long : other.m_Short;
		const size_t bins = static_cast<size_t> (level->rows) * level->block;
		const size_t newest = static_cast<size_t> (from.newest) * level->block;
		std::copy_n (from.frame.get (), 2 * level->block, level->frame.get ());
		for (size_t copy = 0; copy < 2 * bins; copy += bins)
		{
			std::copy_n (from.signalRe.get () + newest, bins, level->signalRe.get () + copy);
			std::copy_n (from.signalIm.get () + newest, bins, level->signalIm.get () + copy);
		}
		level->newest = 0;
	}
	m_nSubBlock = other.m_nSubBlock;
	m_nPos = other.m_nPos;
	m_dOutput = other.m_dOutput;
	m_bHeard = other.m_bHeard;
	// A response taken in on a silent past would meet partitions not yet transformed.
	if (m_bHeard && m_bPreparing && m_bInPlace)
		while (m_bPreparing)
			prepare ();
	// The rest of this block with this response.
	m_bLongFresh[0] = m_bLongFresh[1] = false;
	tailSum (m_nActive);
	if (m_bFading)
		tailSum (1 - m_nActive);
}

void CLiveConvolver::endBlock ()
{
	const int L = m_nBlock;
	m_nPos = 0;
	// The long level's frame gathers the short blocks.
	std::copy_n (m_Short.frame.get () + L, L,
	             m_Long.frame.get () + (kLongBlocks + m_nSubBlock) * L);
	m_Short.takeFrame ();
	if (++m_nSubBlock == kLongBlocks)
	{
		m_nSubBlock = 0;
		m_Long.takeFrame ();
		m_bLongFresh[0] = m_bLongFresh[1] = false;
	}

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
	m_nPrepRows[kShortLevel] = m_Short.rowsOf (count);
	m_nPrepRows[kLongLevel] = m_Long.rowsOf (count);
	m_nPrepDone[kShortLevel] = m_nPrepDone[kLongLevel] = 0;
	m_nPrepSlot = slot;
	m_bPreparing = true;
	m_bInPlace = inPlace;
	if (inPlace)
	{
		// The rows not yet transformed meet signal rows that are still zero: each is done
		// before the input reaches it.
		loadHead (slot, m_pPrepTaps.get (), count);
		takeRows (slot);
		if (m_nPrepRows[kShortLevel] + m_nPrepRows[kLongLevel] == 0)
			finishPreparing ();
	}
}

void CLiveConvolver::prepare ()
{
	// The short rows first, all in one block end; then one long row a block end: the input
	// reaches long row k four short blocks after short row k.
	const int slot = m_nPrepSlot;
	int& shortDone = m_nPrepDone[kShortLevel];
	int& longDone = m_nPrepDone[kLongLevel];
	if (shortDone < m_nPrepRows[kShortLevel])
	{
		const int to = std::min (shortDone + kTransformsPerBlock, m_nPrepRows[kShortLevel]);
		for (; shortDone < to; ++shortDone)
			m_Short.transformRow (slot, shortDone, m_pPrepTaps.get (), m_nPrepCount);
	}
	else if (longDone < m_nPrepRows[kLongLevel])
		m_Long.transformRow (slot, longDone++, m_pPrepTaps.get (), m_nPrepCount);
	if (shortDone == m_nPrepRows[kShortLevel] && longDone == m_nPrepRows[kLongLevel])
		finishPreparing ();
}

void CLiveConvolver::finishPreparing ()
{
	const int slot = m_nPrepSlot;
	takeRows (slot);
	m_bPreparing = false;
	if (m_bInPlace)
		return;
	loadHead (slot, m_pPrepTaps.get (), m_nPrepCount);
	// Its long part of the current long block is not there yet.
	m_bLongFresh[slot] = false;
	if (m_nPrepFade == 0)
		m_nActive = slot;
	else
	{
		m_bFading = true;
		m_nFadePos = 0;
		m_nFadeLength = m_nPrepFade * m_nBlock;
	}
}

void CLiveConvolver::takeRows (int slot)
{
	for (Level* level : {&m_Short, &m_Long})
	{
		const int rows = m_nPrepRows[level == &m_Long ? kLongLevel : kShortLevel];
		level->zeroRows (slot, rows, roundUp4 (rows));
		level->chunks[slot] = roundUp4 (rows) / 4;
	}
}

void CLiveConvolver::loadHead (int slot, const double* taps, int count)
{
	const int L = m_nBlock;
	double* head = m_pHead[slot].get ();
	for (int i = 0; i < L; ++i)
		head[i] = L - 1 - i < count ? taps[L - 1 - i] : 0.0;
}

void CLiveConvolver::tailSum (int slot)
{
	const int L = m_nBlock;
	m_Short.sum (slot, m_pPartitionSums, m_pChunkList.get ());
	if (m_Long.rows == 0)
		return;
	// The long level's output over its block is known from its start: the short block's stretch
	// of it is added.
	if (!m_bLongFresh[slot])
	{
		m_Long.sum (slot, m_pPartitionSums, m_pChunkList.get ());
		m_bLongFresh[slot] = true;
	}
	double* tail = m_Short.tail[slot].get ();
	const double* part = m_Long.tail[slot].get () + m_nSubBlock * L;
	for (int i = 0; i < L; ++i)
		tail[i] += part[i];
}

} // namespace Ferrowind::Dsp
