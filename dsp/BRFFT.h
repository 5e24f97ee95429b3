#pragma once

#include "dsp/RFFT.h"

namespace Ferrowind::Dsp {

// Backward real FFT of a Hermitian spectrum given by bins 0..M: the time buffer's real parts are
// N times the inverse DFT, imaginary parts 0. normalize() divides by N.
class BRFFT : public RFFT
{
public:
	explicit BRFFT (int size);
	~BRFFT ();

	void transform (const Complex* data, int count) override;
	void print (int first, int count) const override;
	void printAll () const override;
	void backward (Complex* spectrum) override;
	void normalize ();
	// backward and normalize in one pass, the N real parts going to out; the time buffer is
	// left with intermediate values.
	void backwardNormalized (Complex* spectrum, double* out);

private:
	// The merge into the packed even/odd spectrum and the complex transform of backward.
	void mergeAndTransform (Complex* spectrum);
};

} // namespace Ferrowind::Dsp
