#pragma once
// Integrated loudness after ITU-R BS.1770-4 (K-weighting, 400 ms blocks with 75 % overlap,
// absolute gate at -70 LUFS and relative gate at -10 LU) and sample peak, for one file's
// worth of audio.

#include <vector>

namespace Ferrowind::Demo {

class CLoudnessMeter
{
public:
	CLoudnessMeter (double sampleRate, int channels);

	// Interleaved frames.
	void add (const float* frames, long long count);

	// LUFS; -infinity when every block is gated away (silence).
	double integratedLoudness () const;
	// dBFS; -infinity for digital silence.
	double peakDb () const;

private:
	struct Biquad
	{
		double b0, b1, b2, a1, a2;
		double process (double x, double* state) const;
	};

	int m_nChannels;
	Biquad m_Shelf {};
	Biquad m_HighPass {};
	std::vector<double> m_State; // four values per stage and channel
	long long m_nBlockStep;      // 100 ms
	long long m_nInStep = 0;
	std::vector<double> m_StepEnergy; // mean square per 100 ms step, summed over channels
	double m_dAccum = 0;
	double m_dPeak = 0;
};

} // namespace Ferrowind::Demo
