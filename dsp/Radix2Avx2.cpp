#include "dsp/Radix2.h"

#include <immintrin.h>

namespace Ferrowind::Dsp {

namespace {

// Everything inlined, so that no vector goes through memory, and unaligned loads and stores
// only: not every compiler aligns the stack for 32-byte spills.

// Two complex products d w as RFFT::mul forms them: (dr wr - di wi, dr wi + di wr); the
// imaginary part comes out as di wr + dr wi, the same sum.
[[gnu::always_inline]] inline __m256d multiply (__m256d d, __m256d w)
{
	const __m256d wr = _mm256_movedup_pd (w);
	const __m256d wi = _mm256_permute_pd (w, 0xF);
	const __m256d swapped = _mm256_permute_pd (d, 0x5);
	return _mm256_addsub_pd (_mm256_mul_pd (d, wr), _mm256_mul_pd (swapped, wi));
}

} // namespace

void radix2Avx2 (double* x, int count, int stages, const double* twiddles, const int* swaps,
                 int swapCount)
{
	int span = count;
	for (int s = 1; s <= stages; ++s)
	{
		if (s > 1)
			span /= 2;
		const int half = span / 2;
		if (half == 1)
		{
			// Pairs of neighbours: (a + b, a - b), both in one vector.
			for (int base = 0; base < count; base += 2)
			{
				const __m256d ab = _mm256_loadu_pd (x + 2 * base);
				const __m256d ba = _mm256_permute2f128_pd (ab, ab, 1);
				_mm256_storeu_pd (x + 2 * base, _mm256_blend_pd (_mm256_add_pd (ab, ba),
				                                                 _mm256_sub_pd (ba, ab), 0xC));
			}
		}
		else
		{
			for (int base = 0; base < count; base += span)
			{
				double* lo = x + 2 * base;
				double* hi = lo + 2 * half;
				for (int j = 0; j < half; j += 2)
				{
					const __m256d a = _mm256_loadu_pd (lo + 2 * j);
					const __m256d b = _mm256_loadu_pd (hi + 2 * j);
					const __m256d d = _mm256_sub_pd (a, b);
					__m256d product = multiply (d, _mm256_loadu_pd (twiddles + 2 * j));
					// Twiddle 0 is (1, 0): its product is the difference itself.
					if (j == 0)
						product = _mm256_blend_pd (product, d, 0x3);
					_mm256_storeu_pd (hi + 2 * j, product);
					_mm256_storeu_pd (lo + 2 * j, _mm256_add_pd (a, b));
				}
			}
		}
		twiddles += 2 * half;
	}
	for (int n = 0; n < swapCount; ++n)
	{
		double* p = x + 2 * swaps[2 * n];
		double* q = x + 2 * swaps[2 * n + 1];
		const __m128d t = _mm_loadu_pd (p);
		_mm_storeu_pd (p, _mm_loadu_pd (q));
		_mm_storeu_pd (q, t);
	}
}

} // namespace Ferrowind::Dsp
