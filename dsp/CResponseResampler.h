#pragma once

#include <memory>

namespace Ferrowind::Dsp {

// Brings an impulse response made at one sample rate to another, so that it sounds the same
// there: the response's band-limited continuous shape, sampled at the new rate and scaled by the
// rates' ratio, through a Kaiser-windowed sinc at the lower rate's band edge. Equal rates copy.
// The kernel is tabulated by the constructor; resampling allocates nothing. What would ring
// before the first tap is dropped: a response that starts with a moment of silence, as a miked
// cabinet's does, loses nothing.
class CResponseResampler
{
public:
	CResponseResampler (int fromRate, int toRate);

	// Taps a response of `count` taps has at the new rate.
	int length (int count) const;
	// Writes min(length(count), maxOut) taps to out; returns how many.
	int process (const double* in, int count, double* out, int maxOut) const;
	// Taps [begin, end) of what process writes, the same bits: the work spread over calls.
	void processRange (const double* in, int count, double* out, int begin, int end) const;

	int fromRate () const { return m_nFrom; }
	int toRate () const { return m_nTo; }

private:
	double kernel (double t) const;

	int m_nFrom;
	int m_nTo;
	double m_dRatio;     // input samples per output sample
	double m_dHalfWidth; // of the kernel, in input samples
	int m_nTable;        // entries per input sample
	std::unique_ptr<double[]> m_pKernel;
	int m_nKernel;
};

} // namespace Ferrowind::Dsp
