#include "dsp/BRFFT.h"

#include <algorithm>

namespace Ferrowind::Dsp {

BRFFT::BRFFT (int size) : RFFT (size) { prepareKernel (+1.0); }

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

void BRFFT::mergeAndTransform (Complex* S)
{
	const int M = m_nHalfSize;
	const Complex* W = m_pTwiddle.get ();
	const Complex i (0.0, 1.0);
	// Merge into the packed even/odd spectrum; an imaginary part left in S[0] or S[M] takes part.
	for (int k = 0; k <= M / 2; ++k)
	{
		const Complex sk = S[k];
		const Complex smk = S[M - k];
		const Complex a = 0.5 * (sk + std::conj (smk)) +
		                  0.5 * mul (mul (std::conj (W[k]), i), sk - std::conj (smk));
		const Complex b = 0.5 * (smk + std::conj (sk)) +
		                  0.5 * mul (mul (std::conj (W[M - k]), i), smk - std::conj (sk));
		S[k] = a;
		S[M - k] = b;
	}
	transform (S, M);
}

void BRFFT::backward (Complex* S)
{
	mergeAndTransform (S);
	const int M = m_nHalfSize;
	Complex* t = m_pTime.get ();
	for (int k = M - 1; k >= 0; --k)
	{
		const Complex z = t[k];
		t[2 * k + 1] = Complex (2.0 * z.imag (), 0.0);
		t[2 * k] = Complex (2.0 * z.real (), 0.0);
	}
}

void BRFFT::backwardNormalized (Complex* S, double* out)
{
	mergeAndTransform (S);
	const int M = m_nHalfSize;
	const double scale = 1.0 / m_dSize;
	const Complex* t = m_pTime.get ();
	// The same products as the unpacking of backward followed by normalize.
	for (int k = 0; k < M; ++k)
	{
		out[2 * k] = (2.0 * t[k].real ()) * scale;
		out[2 * k + 1] = (2.0 * t[k].imag ()) * scale;
	}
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
