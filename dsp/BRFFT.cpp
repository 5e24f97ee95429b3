#include "dsp/BRFFT.h"

#include "dsp/ComplexSse2.h"
#include "dsp/Radix2.h"

#include <algorithm>

namespace Ferrowind::Dsp {

BRFFT::BRFFT (int size) : RFFT (size)
{
	prepareKernel (+1.0);
	const Complex i (0.0, 1.0);
	m_pSplitTwiddle = std::make_unique<Complex[]> (m_nHalfSize + 1);
	for (int k = 0; k <= m_nHalfSize; ++k)
		m_pSplitTwiddle[k] = mul (std::conj (m_pTwiddle[k]), i);
}

BRFFT::~BRFFT () = default;

void BRFFT::transform (const Complex* data, int count)
{
	if (data == nullptr || count != m_nHalfSize)
		return;
	Complex* x = m_pTime.get ();
	if (data != x)
		std::copy (data, data + count, x);
	runKernel (x);
}

void BRFFT::print (int first, int count) const { listBuffer ('f', m_pTime.get (), first, count); }

void BRFFT::printAll () const { print (0, m_nSize); }

template <typename Bin>
void BRFFT::mergeAndTransform (Bin bin, Complex* merged, int skipFrom, int skipTo)
{
	const int M = m_nHalfSize;
	using namespace ComplexSse2;
	const Complex* CWI = m_pSplitTwiddle.get ();
	Complex* t = m_pTime.get ();
	const __m128d half = _mm_set1_pd (0.5);
	// Merge into the packed even/odd spectrum; an imaginary part left in S[0] or S[M] takes part:
	// S[k] = (S[k] + conj S[M - k]) / 2 + conj W[k] i (S[k] - conj S[M - k]) / 2.
	for (int k = 0; k <= M / 2; ++k)
	{
		if (k == skipFrom)
			k = skipTo;
		const __m128d sk = bin (k);
		const __m128d smk = bin (M - k);
		const __m128d csk = conjugate (sk);
		const __m128d csmk = conjugate (smk);
		const __m128d a =
		    _mm_add_pd (_mm_mul_pd (half, _mm_add_pd (sk, csmk)),
		                _mm_mul_pd (half, multiply (load (CWI[k]), _mm_sub_pd (sk, csmk))));
		const __m128d b =
		    _mm_add_pd (_mm_mul_pd (half, _mm_add_pd (smk, csk)),
		                _mm_mul_pd (half, multiply (load (CWI[M - k]), _mm_sub_pd (smk, csk))));
		store (t[k], a);
		store (t[M - k], b);
		if (merged != nullptr)
		{
			store (merged[k], a);
			store (merged[M - k], b);
		}
	}
	// Where transform would have copied the merged spectrum to.
	runKernel (t);
}

void BRFFT::backward (Complex* S)
{
	// The merged values go to S as well: backward leaves them there.
	mergeAndTransform ([S] (int k) { return ComplexSse2::load (S[k]); }, S);
	const int M = m_nHalfSize;
	Complex* t = m_pTime.get ();
	for (int k = M - 1; k >= 0; --k)
	{
		const Complex z = t[k];
		t[2 * k + 1] = Complex (2.0 * z.imag (), 0.0);
		t[2 * k] = Complex (2.0 * z.real (), 0.0);
	}
}

void BRFFT::unpackNormalized (double* out) const
{
	const int M = m_nHalfSize;
	const double scale = 1.0 / m_dSize;
	// The same products as the unpacking of backward followed by normalize: real part of z[k]
	// to out[2k], imaginary part to out[2k + 1], so one complex value is one vector.
	const Complex* t = m_pTime.get ();
	const __m128d two = _mm_set1_pd (2.0);
	const __m128d factor = _mm_set1_pd (scale);
	for (int k = 0; k < M; ++k)
		_mm_storeu_pd (out + 2 * k,
		               _mm_mul_pd (_mm_mul_pd (two, ComplexSse2::load (t[k])), factor));
}

void BRFFT::backwardNormalized (Complex* S, double* out)
{
	mergeAndTransform ([S] (int k) { return ComplexSse2::load (S[k]); }, S);
	unpackNormalized (out);
}

void BRFFT::backwardNormalizedPacked (const double* re, const double* im, double* out)
{
	const int M = m_nHalfSize;
	// With AVX2, k = 1 .. done - 1 two at a time; the rest one at a time.
	const int done = m_bAvx2 ? 1 + 2 * ((M / 2 - 1) / 2) : 0;
	if (done > 1)
		mergePackedAvx2 (re, im, reinterpret_cast<const double*> (m_pSplitTwiddle.get ()), M, 1,
		                 done, reinterpret_cast<double*> (m_pTime.get ()));
	mergeAndTransform (
	    [re, im, M] (int k) {
		    if (k == 0)
			    return _mm_set_pd (0.0, re[0]);
		    if (k == M)
			    return _mm_set_pd (0.0, im[0]);
		    return _mm_set_pd (im[k], re[k]);
	    },
	    nullptr, 1, done > 1 ? done : 1);
	unpackNormalized (out);
}

void BRFFT::normalize ()
{
	const double scale = 1.0 / m_dSize;
	Complex* t = m_pTime.get ();
	// The product with (1/N, 0), written per part: 1/N is exact for a power of two.
	for (int n = 0; n < m_nSize; ++n)
		t[n] = Complex (t[n].real () * scale, t[n].imag () * scale);
}

} // namespace Ferrowind::Dsp
