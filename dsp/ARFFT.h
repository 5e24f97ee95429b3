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

private:
	std::unique_ptr<Complex[]> m_pInputCopy;
};

} // namespace Ferrowind::Dsp
