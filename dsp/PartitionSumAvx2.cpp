#include "dsp/PartitionSum.h"

#include <cstddef>
#include <immintrin.h>

namespace Ferrowind::Dsp {

namespace {

// Everything inlined, so that no vector goes through memory, and unaligned loads and stores
// only: not every compiler aligns the stack for 32-byte spills.
//
// Bin 0 holds DC and Nyquist packed as (real, imaginary); its lane, when `packed`, adds
// (sr pr - 0, si pi), which is (sr pr, si pi) exactly.
[[gnu::always_inline]] inline void accumulate (__m256d& re, __m256d& im, const double* sr,
                                               const double* si, const double* pr, const double* pi,
                                               bool packed)
{
	const __m256d s = _mm256_loadu_pd (sr);
	const __m256d t = _mm256_loadu_pd (si);
	const __m256d p = _mm256_loadu_pd (pr);
	const __m256d q = _mm256_loadu_pd (pi);
	const __m256d tq = _mm256_mul_pd (t, q);
	const __m256d cross = _mm256_add_pd (_mm256_mul_pd (s, q), _mm256_mul_pd (t, p));
	if (packed)
	{
		re = _mm256_add_pd (re, _mm256_sub_pd (_mm256_mul_pd (s, p),
		                                       _mm256_blend_pd (tq, _mm256_setzero_pd (), 1)));
		im = _mm256_add_pd (im, _mm256_blend_pd (cross, tq, 1));
	}
	else
	{
		re = _mm256_add_pd (re, _mm256_sub_pd (_mm256_mul_pd (s, p), tq));
		im = _mm256_add_pd (im, cross);
	}
}

[[gnu::always_inline]] inline void sumGroup (const PartitionSumBlock& b, std::ptrdiff_t bin,
                                             bool packed)
{
	const std::ptrdiff_t stride = b.stride;
	__m256d re0 = _mm256_setzero_pd (), re1 = re0, re2 = re0, re3 = re0;
	__m256d im0 = re0, im1 = re0, im2 = re0, im3 = re0;
	for (int c = 0; c < b.chunkCount; ++c)
	{
		// Partition k and the signal of k blocks ago sit at the same offset.
		const std::ptrdiff_t at0 = 4 * b.chunks[c] * stride + bin;
		const std::ptrdiff_t at1 = at0 + stride;
		const std::ptrdiff_t at2 = at1 + stride;
		const std::ptrdiff_t at3 = at2 + stride;
		accumulate (re0, im0, b.signalRe + at0, b.signalIm + at0, b.partitionRe + at0,
		            b.partitionIm + at0, packed);
		accumulate (re1, im1, b.signalRe + at1, b.signalIm + at1, b.partitionRe + at1,
		            b.partitionIm + at1, packed);
		accumulate (re2, im2, b.signalRe + at2, b.signalIm + at2, b.partitionRe + at2,
		            b.partitionIm + at2, packed);
		accumulate (re3, im3, b.signalRe + at3, b.signalIm + at3, b.partitionRe + at3,
		            b.partitionIm + at3, packed);
	}
	_mm256_storeu_pd (b.sumRe + bin,
	                  _mm256_add_pd (_mm256_add_pd (re0, re1), _mm256_add_pd (re2, re3)));
	_mm256_storeu_pd (b.sumIm + bin,
	                  _mm256_add_pd (_mm256_add_pd (im0, im1), _mm256_add_pd (im2, im3)));
}

} // namespace

void partitionSumsAvx2 (const PartitionSumBlock& b, int bins)
{
	if (bins <= 0)
		return;
	sumGroup (b, 0, true);
	for (int bin = kPartitionSumsAvx2Width; bin < bins; bin += kPartitionSumsAvx2Width)
		sumGroup (b, bin, false);
}

} // namespace Ferrowind::Dsp
