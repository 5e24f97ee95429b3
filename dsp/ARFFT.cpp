#include "dsp/ARFFT.h"

#include "dsp/ComplexSse2.h"
#include "dsp/Radix2.h"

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

void ARFFT::transformInput (const double* input)
{
	// The input goes to the result area directly, where transform would have copied it.
	Complex* Z = m_pFrequency.get ();
	std::copy_n (input, m_nSize, reinterpret_cast<double*> (Z));
	runKernel (Z);
	Z[m_nHalfSize] = Z[0];
}

namespace {

// Splits the packed even/odd spectra Z[0..M] into bins X[k] and X[M - k], k = 0 .. M/2, both from
// the values before the step, handed to store (k, X[k], M - k, X[M - k]) in that order:
// X[k] = (Z[k] + conj Z[M - k]) / 2 - W[k] i (Z[k] - conj Z[M - k]) / 2.
template <typename Store>
void split (const std::complex<double>* Z, const std::complex<double>* WI, int M, Store store,
            int skipFrom = 0, int skipTo = 0)
{
	using namespace ComplexSse2;
	const __m128d half = _mm_set1_pd (0.5);
	for (int k = 0; k <= M / 2; ++k)
	{
		if (k == skipFrom)
			k = skipTo;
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
		store (k, xk, M - k, xmk);
	}
}

} // namespace

void ARFFT::forward (const double* input)
{
	using namespace ComplexSse2;
	transformInput (input);
	Complex* Z = m_pFrequency.get ();
	split (Z, m_pSplitTwiddle.get (), m_nHalfSize, [Z] (int k, __m128d xk, int mk, __m128d xmk) {
		store (Z[k], xk);
		store (Z[mk], xmk);
	});
	for (int k = 1; k < m_nHalfSize; ++k)
		store (Z[m_nSize - k], conjugate (load (Z[k])));
}

void ARFFT::forwardPacked (const double* input, double* re, double* im)
{
	transformInput (input);
	const int M = m_nHalfSize;
	// With AVX2, k = 1 .. done - 1 two at a time; the rest one at a time.
	const int done = m_bAvx2 ? 1 + 2 * ((M / 2 - 1) / 2) : 0;
	if (done > 1)
		splitPackedAvx2 (reinterpret_cast<const double*> (m_pFrequency.get ()),
		                 reinterpret_cast<const double*> (m_pSplitTwiddle.get ()), M, 1, done, re,
		                 im);
	split (
	    m_pFrequency.get (), m_pSplitTwiddle.get (), M,
	    [re, im, M] (int k, __m128d xk, int mk, __m128d xmk) {
		    _mm_store_sd (re + k, xk);
		    if (k == 0)
		    {
			    // X[0] and X[M] are real: DC and Nyquist share bin 0.
			    _mm_store_sd (im, xmk);
			    return;
		    }
		    _mm_storeh_pd (im + k, xk);
		    _mm_store_sd (re + mk, xmk);
		    _mm_storeh_pd (im + mk, xmk);
	    },
	    1, done > 1 ? done : 1);
}

} // namespace Ferrowind::Dsp
