#include "dsp/ARFFT.h"

#include <algorithm>

namespace Ferrowind::Dsp {

ARFFT::ARFFT (int size) : RFFT (size), m_pInputCopy (std::make_unique<Complex[]> (m_nHalfSize))
{
	prepareKernel (-1.0);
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
	for (int k = 0; k < M; ++k)
		m_pInputCopy[k] = Complex (input[2 * k], input[2 * k + 1]);
	transform (m_pInputCopy.get (), M);

	Complex* Z = m_pFrequency.get ();
	const Complex* W = m_pTwiddle.get ();
	const Complex i (0.0, 1.0);
	Z[M] = Z[0];
	// Split the packed even/odd spectra; both halves from the values before the step.
	for (int k = 0; k <= M / 2; ++k)
	{
		const Complex zk = Z[k];
		const Complex zmk = Z[M - k];
		const Complex xk =
		    0.5 * (zk + std::conj (zmk)) - 0.5 * mul (mul (W[k], i), zk - std::conj (zmk));
		const Complex xmk =
		    0.5 * (zmk + std::conj (zk)) - 0.5 * mul (mul (W[M - k], i), zmk - std::conj (zk));
		Z[k] = xk;
		Z[M - k] = xmk;
	}
	for (int k = 1; k < M; ++k)
		Z[m_nSize - k] = std::conj (Z[k]);
}

} // namespace Ferrowind::Dsp
