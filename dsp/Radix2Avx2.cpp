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

// One stage of span 2 on x[2n], x[2n + 1] held in one vector: (a + b, a - b).
[[gnu::always_inline]] inline __m256d neighbours (__m256d ab)
{
	const __m256d ba = _mm256_permute2f128_pd (ab, ab, 1);
	return _mm256_blend_pd (_mm256_add_pd (ab, ba), _mm256_sub_pd (ba, ab), 0xC);
}

// The butterfly of a and b at twiddles w (two of them): a + b, and (a - b) w, where a twiddle
// of index 0, marked by first, leaves the difference as it is (it is (1, 0)).
[[gnu::always_inline]] inline void butterfly (__m256d& a, __m256d& b, __m256d w, bool first)
{
	const __m256d d = _mm256_sub_pd (a, b);
	a = _mm256_add_pd (a, b);
	b = multiply (d, w);
	if (first)
		b = _mm256_blend_pd (b, d, 0x3);
}

// One stage of span 2 half, half >= 2.
void stage (double* x, int count, int half, const double* twiddles)
{
	for (int base = 0; base < count; base += 2 * half)
	{
		double* lo = x + 2 * base;
		double* hi = lo + 2 * half;
		for (int j = 0; j < half; j += 2)
		{
			__m256d a = _mm256_loadu_pd (lo + 2 * j);
			__m256d b = _mm256_loadu_pd (hi + 2 * j);
			butterfly (a, b, _mm256_loadu_pd (twiddles + 2 * j), j == 0);
			_mm256_storeu_pd (hi + 2 * j, b);
			_mm256_storeu_pd (lo + 2 * j, a);
		}
	}
}

// Two stages in one pass, spans 4 quarter and 2 quarter, quarter >= 2: each four values a
// quarter apart go through both without leaving the registers. Every butterfly is the one the
// two stages apart would make.
void stagePair (double* x, int count, int quarter, const double* first, const double* second)
{
	for (int base = 0; base < count; base += 4 * quarter)
	{
		double* p0 = x + 2 * base;
		double* p1 = p0 + 2 * quarter;
		double* p2 = p1 + 2 * quarter;
		double* p3 = p2 + 2 * quarter;
		for (int j = 0; j < quarter; j += 2)
		{
			__m256d e0 = _mm256_loadu_pd (p0 + 2 * j);
			__m256d e1 = _mm256_loadu_pd (p1 + 2 * j);
			__m256d e2 = _mm256_loadu_pd (p2 + 2 * j);
			__m256d e3 = _mm256_loadu_pd (p3 + 2 * j);
			butterfly (e0, e2, _mm256_loadu_pd (first + 2 * j), j == 0);
			butterfly (e1, e3, _mm256_loadu_pd (first + 2 * (j + quarter)), false);
			const __m256d w = _mm256_loadu_pd (second + 2 * j);
			butterfly (e0, e1, w, j == 0);
			butterfly (e2, e3, w, j == 0);
			_mm256_storeu_pd (p0 + 2 * j, e0);
			_mm256_storeu_pd (p1 + 2 * j, e1);
			_mm256_storeu_pd (p2 + 2 * j, e2);
			_mm256_storeu_pd (p3 + 2 * j, e3);
		}
	}
}

// The last two stages, spans 4 and 2, on each four neighbours.
void lastPair (double* x, int count, const double* first)
{
	// Twiddles 0 and 1 of the span-4 stage; twiddle 0 leaves its difference as it is.
	const __m256d w = _mm256_loadu_pd (first);
	for (int base = 0; base < count; base += 4)
	{
		__m256d a = _mm256_loadu_pd (x + 2 * base);
		__m256d b = _mm256_loadu_pd (x + 2 * base + 4);
		butterfly (a, b, w, true);
		_mm256_storeu_pd (x + 2 * base, neighbours (a));
		_mm256_storeu_pd (x + 2 * base + 4, neighbours (b));
	}
}

} // namespace

void radix2Avx2 (double* x, int count, int stages, const double* twiddles, const int* swaps,
                 int swapCount)
{
	// Stages go in pairs from the first; an odd one out goes alone first.
	int half = count / 2;
	int s = 1;
	if (stages % 2 == 1)
	{
		if (half == 1)
		{
			for (int base = 0; base < count; base += 2)
				_mm256_storeu_pd (x + 2 * base, neighbours (_mm256_loadu_pd (x + 2 * base)));
		}
		else
		{
			stage (x, count, half, twiddles);
		}
		twiddles += 2 * half;
		half /= 2;
		++s;
	}
	for (; s <= stages; s += 2)
	{
		if (half == 2)
			lastPair (x, count, twiddles);
		else
			stagePair (x, count, half / 2, twiddles, twiddles + 2 * half);
		twiddles += 2 * half + half;
		half /= 4;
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

namespace {

constexpr int kReverse = 1; // _mm256_permute2f128_pd: swap the two complex values

[[gnu::always_inline]] inline __m256d conjugate (__m256d v)
{
	return _mm256_xor_pd (v, _mm256_set_pd (-0.0, 0.0, -0.0, 0.0));
}

// Two complex a b as RFFT::mul forms them, a first: (ar br - ai bi, ar bi + ai br).
[[gnu::always_inline]] inline __m256d multiplyLeft (__m256d a, __m256d b)
{
	const __m256d ar = _mm256_movedup_pd (a);
	const __m256d ai = _mm256_permute_pd (a, 0xF);
	return _mm256_addsub_pd (_mm256_mul_pd (ar, b), _mm256_mul_pd (ai, _mm256_permute_pd (b, 0x5)));
}

// Values k and k + 1 of a complex array, and M - k and M - k - 1.
[[gnu::always_inline]] inline __m256d pair (const double* z, int k)
{
	return _mm256_loadu_pd (z + 2 * k);
}

[[gnu::always_inline]] inline __m256d mirroredPair (const double* z, int mk)
{
	const __m256d v = _mm256_loadu_pd (z + 2 * (mk - 1));
	return _mm256_permute2f128_pd (v, v, kReverse);
}

} // namespace

void splitPackedAvx2 (const double* Z, const double* WI, int M, int from, int to, double* re,
                      double* im)
{
	const __m256d half = _mm256_set1_pd (0.5);
	for (int k = from; k + 1 < to; k += 2)
	{
		const __m256d zk = pair (Z, k);
		const __m256d zmk = mirroredPair (Z, M - k);
		const __m256d czk = conjugate (zk);
		const __m256d czmk = conjugate (zmk);
		const __m256d xk = _mm256_sub_pd (
		    _mm256_mul_pd (half, _mm256_add_pd (zk, czmk)),
		    _mm256_mul_pd (half, multiplyLeft (pair (WI, k), _mm256_sub_pd (zk, czmk))));
		const __m256d xmk =
		    _mm256_sub_pd (_mm256_mul_pd (half, _mm256_add_pd (zmk, czk)),
		                   _mm256_mul_pd (half, multiplyLeft (mirroredPair (WI, M - k),
		                                                      _mm256_sub_pd (zmk, czk))));
		// (re k, re k+1, im k, im k+1) and (re M-k-1, re M-k, im M-k-1, im M-k).
		const __m256d x = _mm256_permute4x64_pd (xk, 0xD8);
		const __m256d xm = _mm256_permute4x64_pd (xmk, 0x72);
		_mm_storeu_pd (re + k, _mm256_castpd256_pd128 (x));
		_mm_storeu_pd (im + k, _mm256_extractf128_pd (x, 1));
		_mm_storeu_pd (re + M - k - 1, _mm256_castpd256_pd128 (xm));
		_mm_storeu_pd (im + M - k - 1, _mm256_extractf128_pd (xm, 1));
	}
}

void mergePackedAvx2 (const double* re, const double* im, const double* CWI, int M, int from,
                      int to, double* t)
{
	const __m256d half = _mm256_set1_pd (0.5);
	for (int k = from; k + 1 < to; k += 2)
	{
		const __m128d r = _mm_loadu_pd (re + k);
		const __m128d i = _mm_loadu_pd (im + k);
		const __m128d rm = _mm_loadu_pd (re + M - k - 1);
		const __m128d im2 = _mm_loadu_pd (im + M - k - 1);
		const __m256d sk = _mm256_set_m128d (_mm_unpackhi_pd (r, i), _mm_unpacklo_pd (r, i));
		const __m256d smk = _mm256_set_m128d (_mm_unpacklo_pd (rm, im2), _mm_unpackhi_pd (rm, im2));
		const __m256d csk = conjugate (sk);
		const __m256d csmk = conjugate (smk);
		const __m256d a = _mm256_add_pd (
		    _mm256_mul_pd (half, _mm256_add_pd (sk, csmk)),
		    _mm256_mul_pd (half, multiplyLeft (pair (CWI, k), _mm256_sub_pd (sk, csmk))));
		const __m256d b =
		    _mm256_add_pd (_mm256_mul_pd (half, _mm256_add_pd (smk, csk)),
		                   _mm256_mul_pd (half, multiplyLeft (mirroredPair (CWI, M - k),
		                                                      _mm256_sub_pd (smk, csk))));
		_mm256_storeu_pd (t + 2 * k, a);
		_mm256_storeu_pd (t + 2 * (M - k - 1), _mm256_permute2f128_pd (b, b, kReverse));
	}
}

} // namespace Ferrowind::Dsp
