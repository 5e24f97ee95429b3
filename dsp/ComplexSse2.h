#pragma once

#include <complex>
#include <emmintrin.h>

namespace Ferrowind::Dsp::ComplexSse2 {

// One std::complex<double> as (real, imaginary) in an SSE2 vector, with the very operations the
// scalar code performs, so results keep every bit. Internal linkage: a copy built in a
// translation unit for a wider instruction set can never stand in for another's.

static inline __m128d load (const std::complex<double>& z)
{
	return _mm_loadu_pd (reinterpret_cast<const double*> (&z));
}

static inline void store (std::complex<double>& z, __m128d v)
{
	_mm_storeu_pd (reinterpret_cast<double*> (&z), v);
}

// (re, -im): a sign flip, exact.
static inline __m128d conjugate (__m128d v) { return _mm_xor_pd (v, _mm_set_pd (-0.0, 0.0)); }

// a b as RFFT::mul forms it: (ar br - ai bi, ar bi + ai br), the subtraction as the addition of
// the negated product.
static inline __m128d multiply (__m128d a, __m128d b)
{
	const __m128d ar = _mm_unpacklo_pd (a, a);
	const __m128d ai = _mm_unpackhi_pd (a, a);
	const __m128d bSwapped = _mm_shuffle_pd (b, b, 1);
	return _mm_add_pd (_mm_mul_pd (ar, b),
	                   _mm_xor_pd (_mm_mul_pd (ai, bSwapped), _mm_set_pd (0.0, -0.0)));
}

} // namespace Ferrowind::Dsp::ComplexSse2
