#include "dsp/DotProduct.h"

#include <immintrin.h>

namespace Ferrowind::Dsp {

double dotProductAvx2 (const double* a, const double* b, int count)
{
	// Lanes (s0, s1, s2, s3) and (s4, s5, s6, s7).
	__m256d s0123 = _mm256_setzero_pd (), s4567 = s0123;
	for (int i = 0; i < count; i += kDotProductGranule)
	{
		s0123 =
		    _mm256_add_pd (s0123, _mm256_mul_pd (_mm256_loadu_pd (a + i), _mm256_loadu_pd (b + i)));
		s4567 = _mm256_add_pd (
		    s4567, _mm256_mul_pd (_mm256_loadu_pd (a + i + 4), _mm256_loadu_pd (b + i + 4)));
	}
	// (s0 + s4, s1 + s5, s2 + s6, s3 + s7), its halves added, then its two lanes.
	const __m256d quads = _mm256_add_pd (s0123, s4567);
	const __m128d pairs =
	    _mm_add_pd (_mm256_castpd256_pd128 (quads), _mm256_extractf128_pd (quads, 1));
	return _mm_cvtsd_f64 (_mm_add_sd (pairs, _mm_unpackhi_pd (pairs, pairs)));
}

} // namespace Ferrowind::Dsp
