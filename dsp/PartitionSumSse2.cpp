#include "dsp/PartitionSum.h"

#include <cstddef>
#include <emmintrin.h>

namespace Ferrowind::Dsp {

namespace {

// Unaligned loads and stores only, and inlined so that no vector goes through memory: not
// every compiler aligns the stack for vector spills.
[[gnu::always_inline]] inline void accumulate (__m128d& re, __m128d& im, const double* sr,
                                               const double* si, const double* pr, const double* pi)
{
	const __m128d s = _mm_loadu_pd (sr);
	const __m128d t = _mm_loadu_pd (si);
	const __m128d p = _mm_loadu_pd (pr);
	const __m128d q = _mm_loadu_pd (pi);
	re = _mm_add_pd (re, _mm_sub_pd (_mm_mul_pd (s, p), _mm_mul_pd (t, q)));
	im = _mm_add_pd (im, _mm_add_pd (_mm_mul_pd (s, q), _mm_mul_pd (t, p)));
}

} // namespace

void partitionSumsSse2 (const PartitionSumBlock& b, int bins)
{
	const std::ptrdiff_t stride = b.stride;
	for (int bin = 0; bin < bins; bin += kPartitionSumsSse2Width)
	{
		__m128d re0 = _mm_setzero_pd (), re1 = re0, re2 = re0, re3 = re0;
		__m128d im0 = re0, im1 = re0, im2 = re0, im3 = re0;
		for (int c = 0; c < b.chunkCount; ++c)
		{
			// Partition k and the signal of k blocks ago sit at the same offset.
			const std::ptrdiff_t at0 = 4 * b.chunks[c] * stride + bin;
			const std::ptrdiff_t at1 = at0 + stride;
			const std::ptrdiff_t at2 = at1 + stride;
			const std::ptrdiff_t at3 = at2 + stride;
			accumulate (re0, im0, b.signalRe + at0, b.signalIm + at0, b.partitionRe + at0,
			            b.partitionIm + at0);
			accumulate (re1, im1, b.signalRe + at1, b.signalIm + at1, b.partitionRe + at1,
			            b.partitionIm + at1);
			accumulate (re2, im2, b.signalRe + at2, b.signalIm + at2, b.partitionRe + at2,
			            b.partitionIm + at2);
			accumulate (re3, im3, b.signalRe + at3, b.signalIm + at3, b.partitionRe + at3,
			            b.partitionIm + at3);
		}
		_mm_storeu_pd (b.sumRe + bin, _mm_add_pd (_mm_add_pd (re0, re1), _mm_add_pd (re2, re3)));
		_mm_storeu_pd (b.sumIm + bin, _mm_add_pd (_mm_add_pd (im0, im1), _mm_add_pd (im2, im3)));
	}
}

} // namespace Ferrowind::Dsp
