#pragma once

#include "dsp/AlignedArray.h"

#include <complex>
#include <memory>

namespace Ferrowind::Dsp {

// Real FFT of a power-of-two length N through a complex radix-2 transform of length N/2.
// Neither direction scales; BRFFT::normalize divides by N. Nothing is allocated after construction.
class RFFT
{
public:
	using Complex = std::complex<double>;

	explicit RFFT (int size);
	// Not virtual: owners destroy the concrete class directly.
	~RFFT ();
	RFFT (const RFFT&) = delete;
	RFFT& operator= (const RFFT&) = delete;

	// Complex transform of count = M values; any other count leaves the result area untouched.
	virtual void transform (const Complex* data, int count);
	virtual void print (int first, int count) const;
	virtual void printAll () const;
	// input: N real samples, read as M complex values (sample 2k real, 2k + 1 imaginary part).
	virtual void forward (const double* input);
	// spectrum: N complex values of which entries 0..M are read and overwritten.
	virtual void backward (Complex* spectrum);

	int size () const { return m_nSize; }
	int halfSize () const { return m_nHalfSize; }
	const Complex* timeBuffer () const { return m_pTime.get (); }
	Complex* timeBuffer () { return m_pTime.get (); }
	const Complex* frequencyBuffer () const { return m_pFrequency.get (); }
	Complex* frequencyBuffer () { return m_pFrequency.get (); }
	const Complex* twiddles () const { return m_pTwiddle.get (); }

protected:
	static constexpr double kTwoPi = 6.283185307179586;

	static Complex mul (Complex a, Complex b)
	{
		return {a.real () * b.real () - a.imag () * b.imag (),
		        a.real () * b.imag () + a.imag () * b.real ()};
	}

	// Butterfly twiddles of every stage for the kernel exp(sign * i 2 pi k n / M): per stage one
	// cosine and one sine, then accumulated by multiplication. The derived class calls this once.
	void prepareKernel (double sign);
	// Radix-2 decimation in frequency on M values in place, then the bit-reversal permutation.
	void runKernel (Complex* x);
	void listBuffer (char letter, const Complex* buffer, int first, int count) const;

	int m_nSize;
	int m_nHalfSize;
	int m_nStages;
	int m_nRadix = 0;
	int m_nSpan = 0;
	int m_nHalfSpan = 0;
	double m_dAngleStep = 0.0;
	std::unique_ptr<Complex[]> m_pTwiddle;
	AlignedArray<Complex> m_pTime;
	AlignedArray<Complex> m_pFrequency;
	double m_dSize;
	double m_dBaseAngle;
	// The accumulated twiddles of all stages in turn (M - 1 values) and the swaps of the
	// bit-reversal permutation, computed once so a transform repeats none of that work.
	AlignedArray<Complex> m_pStageTwiddles;
	std::unique_ptr<int[]> m_pSwaps;
	int m_nSwapCount = 0;
	// The AVX2 build of the kernel, where the processor has it; the same bits either way.
	bool m_bAvx2;
	// W[k] i (forward) or conj W[k] i (backward), k = 0..M, as the split or merge step forms
	// them; the derived class fills it.
	std::unique_ptr<Complex[]> m_pSplitTwiddle;
};

} // namespace Ferrowind::Dsp
