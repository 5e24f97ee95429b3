#pragma once

#include <memory>

namespace Ferrowind::Dsp {

// One 2x step of a resampling cascade: a linear-phase half-band FIR (Kaiser window), run as two
// polyphase branches, for interpolation by 2 or decimation by 2. The centre tap sits at `centre`
// samples of the higher rate, so a pass up and a pass down delay by 2 * centre of them.
class CHalfBandStage
{
public:
	// `transition`: width of the transition band as a fraction of the higher rate (0 < t < 0.5);
	// `attenuationDb`: stopband attenuation.
	CHalfBandStage (double transition, double attenuationDb);

	// The other stage's histories (same design).
	void copyHistory (const CHalfBandStage& other);
	// One sample in at the lower rate, two out at the higher one.
	void interpolate (double x, double* out2);
	// Two samples in at the higher rate, one out at the lower one.
	double decimate (const double* in2);
	void reset ();

	int centre () const { return 2 * m_nHalfTaps - 1; }

private:
	// Taps at odd offsets 1, 3, ..., centre from the centre, one side (the filter is symmetric).
	int m_nHalfTaps;
	std::unique_ptr<double[]> m_pTaps;
	std::unique_ptr<double[]> m_pFullTaps;
	// Histories kept twice over so that a window of them is always contiguous.
	int m_nLength;
	int m_nUpPos = 0;
	std::unique_ptr<double[]> m_pUp;
	int m_nDownPos = 0;
	std::unique_ptr<double[]> m_pDownEven;
	std::unique_ptr<double[]> m_pDownOdd;
};

// Decimation by 2 through a linear-phase low-pass FIR (Kaiser window) with its stopband edge at
// half the lower rate: unlike a half-band filter it lets nothing fold back near that edge.
class CLowpassDecimator
{
public:
	// Edges as fractions of the lower rate; an odd number of taps, centre at (taps - 1) / 2.
	CLowpassDecimator (double passband, double stopband, double attenuationDb);

	double decimate (const double* in2);
	void reset ();
	void copyHistory (const CLowpassDecimator& other);

	int centre () const { return m_nTaps / 2; }

private:
	int m_nTaps;
	std::unique_ptr<double[]> m_pTaps;
	int m_nPos = 0;
	std::unique_ptr<double[]> m_pHistory; // twice over, newest first
};

// Resamples by a power of two up to 16 through a cascade of half-band stages, for a memoryless
// stage run at the higher rate in between. Passband to 0.4 of the base rate. On the way down
// everything that would fold below half the base rate is attenuated by 100 dB, so what the stage
// makes above that is gone rather than mirrored near the top of the band, where a following stage
// would mix it down; on the way up, images of the passband are. up and down together delay by
// latency() base-rate samples, a whole number: the top rate is padded.
class COversampler
{
public:
	static constexpr int kMaxFactor = 16;

	explicit COversampler (int factor);
	~COversampler ();

	int factor () const { return m_nFactor; }
	int latency () const { return m_nLatency; }

	// One base-rate sample in; factor() samples out at the top rate, valid until the next call.
	const double* up (double x);
	// factor() samples at the top rate in; one base-rate sample out.
	double down (const double* top);
	void reset ();
	// Takes over the other's state (same factor): what comes out next is what would have come
	// out of it.
	void copyHistory (const COversampler& other);

private:
	int m_nFactor;
	int m_nStages;
	int m_nLatency;
	std::unique_ptr<CHalfBandStage> m_pUpStages[4];
	std::unique_ptr<CHalfBandStage> m_pDownStages[4]; // all but the last step down
	std::unique_ptr<CLowpassDecimator> m_pLastDown;
	// Padding at the top rate that rounds the delay up to whole base-rate samples.
	int m_nPad;
	double m_dPad[kMaxFactor] = {};
	double m_dUp[kMaxFactor] = {};
	double m_dWork[kMaxFactor] = {};
};

} // namespace Ferrowind::Dsp
