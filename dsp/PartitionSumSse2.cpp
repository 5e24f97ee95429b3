#include "dsp/PartitionSum.h"

#include <cstddef>
#include <emmintrin.h>

namespace Ferrowind::Dsp {

namespace {

// Unaligned loads and stores only: not every compiler aligns the stack for vector spills.
void accumulate (__m128d& re, __m128d& im, const double* sr, const double* si, const double* pr,
                 const double* pi)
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
			const int k = 4 * b.chunks[c];
			const double* pr = b.partitionRe + k * stride + bin;
			const double* pi = b.partitionIm + k * stride + bin;
			const std::ptrdiff_t s0 = ((b.newestRow + k) & b.rowMask) * stride + bin;
			const std::ptrdiff_t s1 = ((b.newestRow + k + 1) & b.rowMask) * stride + bin;
			const std::ptrdiff_t s2 = ((b.newestRow + k + 2) & b.rowMask) * stride + bin;
			const std::ptrdiff_t s3 = ((b.newestRow + k + 3) & b.rowMask) * stride + bin;
			accumulate (re0, im0, b.signalRe + s0, b.signalIm + s0, pr, pi);
			accumulate (re1, im1, b.signalRe + s1, b.signalIm + s1, pr + stride, pi + stride);
			accumulate (re2, im2, b.signalRe + s2, b.signalIm + s2, pr + 2 * stride,
			            pi + 2 * stride);
			accumulate (re3, im3, b.signalRe + s3, b.signalIm + s3, pr + 3 * stride,
			            pi + 3 * stride);
		}
		_mm_storeu_pd (b.sumRe + bin, _mm_add_pd (_mm_add_pd (re0, re1), _mm_add_pd (re2, re3)));
		_mm_storeu_pd (b.sumIm + bin, _mm_add_pd (_mm_add_pd (im0, im1), _mm_add_pd (im2, im3)));
	}
}

} // namespace Ferrowind::Dsp
