#include "dsp/ARFFT.h"

#include "dsp/ComplexSse2.h"

#include <algorithm>

namespace Ferrowind::Dsp {

ARFFT::ARFFT (int size) : RFFT (size), m_pInputCopy (std::make_unique<Complex[]> (m_nHalfSize))
{
	prepareKernel (-1.0);
	const Complex i (0.0, 1.0);
	m_pSplitTwiddle = std::make_unique<Complex[]> (m_nHalfSize + 1);
	for (int k = 0; k <= m_nHalfSize; ++k)
		m_pSplitTwiddle[k] = mul (m_pTwiddle[k], i);
}

ARFFT::~ARFFT () = default;

void ARFFT::transform (const Complex* data, int count)
{
	if (data == nullptr || count != m_nHalfSize)
		return;
	Complex* x = m_pFrequency.get ();
	if (data != x)
		std::copy (data, data + count, x);
	runKernel (x);
}

void ARFFT::print (int first, int count) const
{
	listBuffer ('F', m_pFrequency.get (), first, count);
}

void ARFFT::printAll () const { print (0, m_nSize); }

void ARFFT::forward (const double* input)
{
	const int M = m_nHalfSize;
	// The input goes to the result area directly, where transform would have copied it.
	Complex* Z = m_pFrequency.get ();
	std::copy_n (input, 2 * M, reinterpret_cast<double*> (Z));
	runKernel (Z);

	using namespace ComplexSse2;
	const Complex* WI = m_pSplitTwiddle.get ();
	const __m128d half = _mm_set1_pd (0.5);
	Z[M] = Z[0];
	// Split the packed even/odd spectra; both halves from the values before the step:
	// X[k] = (Z[k] + conj Z[M - k]) / 2 - W[k] i (Z[k] - conj Z[M - k]) / 2.
	for (int k = 0; k <= M / 2; ++k)
	{
		const __m128d zk = load (Z[k]);
		const __m128d zmk = load (Z[M - k]);
		const __m128d czk = conjugate (zk);
		const __m128d czmk = conjugate (zmk);
		const __m128d xk =
		    _mm_sub_pd (_mm_mul_pd (half, _mm_add_pd (zk, czmk)),
		                _mm_mul_pd (half, multiply (load (WI[k]), _mm_sub_pd (zk, czmk))));
		const __m128d xmk =
		    _mm_sub_pd (_mm_mul_pd (half, _mm_add_pd (zmk, czk)),
		                _mm_mul_pd (half, multiply (load (WI[M - k]), _mm_sub_pd (zmk, czk))));
		store (Z[k], xk);
		store (Z[M - k], xmk);
	}
	for (int k = 1; k < M; ++k)
		store (Z[m_nSize - k], conjugate (load (Z[k])));
}

} // namespace Ferrowind::Dsp
