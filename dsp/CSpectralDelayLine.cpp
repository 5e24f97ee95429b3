#include "dsp/CSpectralDelayLine.h"

#include <algorithm>
#include <cassert>
#include <experimental/simd>

namespace Ferrowind::Dsp {

CSpectralDelayLine::CSpectralDelayLine (int ringSize, int binsPerPartition)
: m_nRingSize (ringSize), m_nBins (binsPerPartition), m_nSlots (ringSize / binsPerPartition)
{
	assert (binsPerPartition >= 1 && (binsPerPartition & (binsPerPartition - 1)) == 0);
	assert (ringSize >= binsPerPartition && (ringSize & (ringSize - 1)) == 0);
	m_pStore = std::make_unique<double[]> (static_cast<std::size_t> (m_nBins) * 6 * m_nSlots);
	m_pNonZeroBins = std::make_unique<int[]> (m_nSlots);
}

void CSpectralDelayLine::countPartitionBin (int part, bool wasZero, bool isZero)
{
	if (wasZero == isZero)
		return;
	const int before = m_pNonZeroBins[part];
	m_pNonZeroBins[part] = before + (isZero ? -1 : 1);
	if ((before == 0) == (m_pNonZeroBins[part] == 0))
		return;
	int end = m_nSlots;
	while (end > 0 && m_pNonZeroBins[end - 1] == 0)
		--end;
	m_nLiveEnd = (end + 3) & ~3;
}

CSpectralDelayLine::Complex CSpectralDelayLine::process (int position, Complex signalBin,
                                                         Complex partitionBin)
{
	return run (position, signalBin, &partitionBin);
}

CSpectralDelayLine::Complex CSpectralDelayLine::process (int position, Complex signalBin)
{
	return run (position, signalBin, nullptr);
}

CSpectralDelayLine::Complex CSpectralDelayLine::run (int position, Complex signalBin,
                                                     const Complex* partitionBin)
{
	const int q = position & (m_nRingSize - 1);
	const int bin = q & (m_nBins - 1);
	const int slot = q / m_nBins;
	const int K = m_nSlots;
	double* base = m_pStore.get () + static_cast<std::ptrdiff_t> (bin) * 6 * K;
	double* sigRe = base;
	double* sigIm = base + 2 * K;
	double* partRe = base + 4 * K;
	double* partIm = base + 5 * K;

	// Slot s of the ring is signal index (K - s) mod K here, so that index r + k holds the
	// signal stored k slots ago; the partition stored at slot s is partition s - 1.
	const int r = (K - slot) & (K - 1);
	sigRe[r] = sigRe[r + K] = signalBin.real ();
	sigIm[r] = sigIm[r + K] = signalBin.imag ();
	if (partitionBin != nullptr)
	{
		const int part = (slot + K - 1) & (K - 1);
		countPartitionBin (part, partRe[part] == 0.0 && partIm[part] == 0.0,
		                   partitionBin->real () == 0.0 && partitionBin->imag () == 0.0);
		partRe[part] = partitionBin->real ();
		partIm[part] = partitionBin->imag ();
	}

	const double* sr = sigRe + r;
	const double* si = sigIm + r;
	// Four partial sums per part in two-lane vectors: the products of the one-by-one sum,
	// reassociated. A partial sum starts at +0 and so never becomes -0: adding the zero
	// products of the partitions past the live end would leave it as it is.
	using V = std::experimental::fixed_size_simd<double, 2>;
	constexpr auto ua = std::experimental::element_aligned;
	V re0 = 0.0, re1 = 0.0, im0 = 0.0, im1 = 0.0;
	const int K4 = K & ~3;
	const int kEnd = std::min (K4, m_nLiveEnd);
	int k = 0;
	if (bin == 0)
	{
		for (; k < kEnd; k += 4)
		{
			re0 += V (sr + k, ua) * V (partRe + k, ua);
			re1 += V (sr + k + 2, ua) * V (partRe + k + 2, ua);
			im0 += V (si + k, ua) * V (partIm + k, ua);
			im1 += V (si + k + 2, ua) * V (partIm + k + 2, ua);
		}
	}
	else
	{
		for (; k < kEnd; k += 4)
		{
			const V s0 (sr + k, ua), s1 (sr + k + 2, ua), t0 (si + k, ua), t1 (si + k + 2, ua);
			const V p0 (partRe + k, ua), p1 (partRe + k + 2, ua), q0 (partIm + k, ua),
			    q1 (partIm + k + 2, ua);
			re0 += s0 * p0 - t0 * q0;
			re1 += s1 * p1 - t1 * q1;
			im0 += s0 * q0 + t0 * p0;
			im1 += s1 * q1 + t1 * p1;
		}
	}
	double re = (re0[0] + re0[1]) + (re1[0] + re1[1]);
	double im = (im0[0] + im0[1]) + (im1[0] + im1[1]);
	for (k = K4; k < K; ++k)
	{
		if (bin == 0)
		{
			re += sr[k] * partRe[k];
			im += si[k] * partIm[k];
		}
		else
		{
			re += sr[k] * partRe[k] - si[k] * partIm[k];
			im += sr[k] * partIm[k] + si[k] * partRe[k];
		}
	}
	m_accumulator = Complex (re, im);
	return m_accumulator;
}

} // namespace Ferrowind::Dsp
