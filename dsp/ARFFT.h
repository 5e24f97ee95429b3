#pragma once

#include "dsp/RFFT.h"

namespace Ferrowind::Dsp {

// Forward real FFT: X[k] = sum x[n] exp(-i 2 pi k n / N), all N bins, unnormalised.
class ARFFT : public RFFT
{
public:
	explicit ARFFT (int size);
	~ARFFT ();

	void transform (const Complex* data, int count) override;
	void print (int first, int count) const override;
	void printAll () const override;
	void forward (const double* input) override;
	// forward for a convolver: only bins 0 .. M - 1, real and imaginary parts apart, bin 0
	// packed as (DC, Nyquist). The frequency buffer is left with intermediate values.
	void forwardPacked (const double* input, double* re, double* im);

private:
	// The complex transform of the input, in the frequency buffer.
	void transformInput (const double* input);

	std::unique_ptr<Complex[]> m_pInputCopy;
};

} // namespace Ferrowind::Dsp
