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
	// backwardNormalized of a spectrum given as bins 0 .. M - 1, real and imaginary parts apart,
	// bin 0 packed as (DC, Nyquist) of imaginary parts 0.
	void backwardNormalizedPacked (const double* re, const double* im, double* out);

private:
	// The merge into the packed even/odd spectrum, written to the time buffer (and to merged,
	// if given), and the complex transform there; bin (k) gives bin k of the spectrum, k = 0 .. M.
	// k = skipFrom .. skipTo - 1 are left out: merged already.
	template <typename Bin>
	void mergeAndTransform (Bin bin, Complex* merged, int skipFrom = 0, int skipTo = 0);
	void unpackNormalized (double* out) const;
};

} // namespace Ferrowind::Dsp
