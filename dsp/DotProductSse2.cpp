#include "dsp/DotProduct.h"

#include <emmintrin.h>

namespace Ferrowind::Dsp {

double dotProductSse2 (const double* a, const double* b, int count)
{
	// Lanes (s0, s1), (s2, s3), (s4, s5), (s6, s7).
	__m128d s01 = _mm_setzero_pd (), s23 = s01, s45 = s01, s67 = s01;
	for (int i = 0; i < count; i += kDotProductGranule)
	{
		s01 = _mm_add_pd (s01, _mm_mul_pd (_mm_loadu_pd (a + i), _mm_loadu_pd (b + i)));
		s23 = _mm_add_pd (s23, _mm_mul_pd (_mm_loadu_pd (a + i + 2), _mm_loadu_pd (b + i + 2)));
		s45 = _mm_add_pd (s45, _mm_mul_pd (_mm_loadu_pd (a + i + 4), _mm_loadu_pd (b + i + 4)));
		s67 = _mm_add_pd (s67, _mm_mul_pd (_mm_loadu_pd (a + i + 6), _mm_loadu_pd (b + i + 6)));
	}
	// (s0 + s4, s1 + s5) + (s2 + s6, s3 + s7), then its two lanes.
	const __m128d pairs = _mm_add_pd (_mm_add_pd (s01, s45), _mm_add_pd (s23, s67));
	return _mm_cvtsd_f64 (_mm_add_sd (pairs, _mm_unpackhi_pd (pairs, pairs)));
}

} // namespace Ferrowind::Dsp
