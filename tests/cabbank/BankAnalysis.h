#pragma once

#include <vector>

// Reads the embedded bank and measures its tables: band levels from a plain FFT, onsets, and the
// loudness measure recomputed from its analogue definition.
namespace bank {

constexpr int kLowRate = 44100;
constexpr int kHighRate = 96000;

// Recorded program digits, least significant first: microphone, environment, distance,
// position, cabinet, session.
int program (int mic, int env, int dist, int pos, int cab, int session);
const double* table (int index);
const double* recorded (int program, bool high);

// Power spectrum of a table zero-padded to 16,384 points.
class CPowerSpectrum
{
public:
	CPowerSpectrum (const double* taps, int sampleRate);

	// Mean power per bin over [lo, hi), in dB.
	double bandDb (double lo, double hi) const;
	// Power summed over [lo, hi) times the bin width, in dB.
	double energyDb (double lo, double hi) const;
	// Third-octave band levels with centres from lo to hi.
	std::vector<double> thirdOctavesDb (double lo, double hi) const;
	// Guitar-spectrum, K-weighted power gain, in dB (0 dB for a unit impulse).
	double loudnessDb () const;

private:
	int m_nSampleRate;
	std::vector<double> m_power;
	double binHz () const;
};

// Time of the first sample that reaches a tenth of the table's peak.
double onsetSeconds (const double* taps, int sampleRate);

} // namespace bank
