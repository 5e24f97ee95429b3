#pragma once

#include "dsp/HalfBandDesign.h"

#include <emmintrin.h>

namespace Ferrowind::Dsp {

// One 2x step of an IIR resampling cascade: an elliptic half-band in its two-path polyphase
// form, each path run at the lower rate. Up, a sample goes through both paths; down, the two
// phases of a pair do, one each. Sample is double, or __m128d for two channels side by side,
// one per lane, each lane giving the bits the one-channel filter gives.
template <typename Sample>
class CIirHalfBandOf
{
public:
	CIirHalfBandOf () = default;
	explicit CIirHalfBandOf (const HalfBandDesign& design) { setDesign (design); }

	// Clears the histories.
	void setDesign (const HalfBandDesign& design);
	const HalfBandDesign& design () const { return m_design; }

	// count samples in at the lower rate, two out for each at the higher one; delays by
	// design ().delay () samples of the higher rate.
	void interpolate (const Sample* x, int count, Sample* out);
	// count pairs in at the higher rate, one sample out for each at the lower one. An output
	// belongs to the second sample of its pair: design ().delay () - 1 samples of the higher rate.
	void decimate (const Sample* in, int count, Sample* out);
	void reset ();
	void copyHistory (const CIirHalfBandOf& other);

private:
	static constexpr int kPathMax = HalfBandDesign::kMaxCoefficients / 2;

	// path p: sections p, p + 2, ...; s[0] the previous input, s[j + 1] section j's previous
	// output (the next section's previous input).
	static Sample run (const double* c, int n, Sample* s, Sample x);
	// run over count inputs, in and out strided; dispatches to runPath<n> where it can.
	static void runPath (const double* c, int n, Sample* s, const Sample* in, int inStride,
	                     Sample* out, int outStride, int count);
	template <int kSections>
	static void runPath (const double* c, Sample* s, const Sample* in, int inStride, Sample* out,
	                     int outStride, int count);
	// Both paths in one loop, their recurrences side by side; false where the sections are more
	// than it unrolls. Down, the two paths' outputs are averaged as they come.
	template <bool kDown>
	bool runPaths (const Sample* in, int count, Sample* out);
	template <bool kDown, int kFirst, int kSecond>
	void runPaths (const Sample* in, int count, Sample* out);

	HalfBandDesign m_design;
	double m_dCoef[2][kPathMax] = {};
	int m_nCount[2] = {};
	Sample m_dUp[2][kPathMax + 1] = {};
	Sample m_dDown[2][kPathMax + 1] = {};
};

// What the cascade must keep: the band passed flat, as a fraction of the base rate, and the
// least rejection of images on the way up and of what would fold into that band on the way down.
// A curve driven hard mixes the images it is given back into the band: at 70 dB up, a 5 kHz
// tone into a valve curve leaves folding 10 to 25 dB above what 100 dB leaves.
struct IirOversamplerBands
{
	double passband = 0.4;
	double upAttenuationDb = 100.0;
	double downAttenuationDb = 100.0;
};

// Resamples by a power of two up to 16 through a cascade of minimum-phase IIR half-bands, for a
// memoryless stage run at the higher rate in between; owns no heap. Every stage passes the same
// band, so the later ones, with wider transitions, need fewer sections. Above the passband the
// way down is not a brick wall: what lies between it and half the base rate folds back
// attenuated only partly. Up and down together delay low frequencies by delay () base-rate
// samples, a fraction; latency () is its rounding.
template <typename Sample>
class CIirOversamplerOf
{
public:
	static constexpr int kMaxFactor = 16;
	static constexpr int kMaxStages = 4;

	explicit CIirOversamplerOf (int factor, const IirOversamplerBands& bands = {});

	int factor () const { return m_nFactor; }
	double delay () const { return m_dDelay; }
	int latency () const { return m_nLatency; }
	int stages () const { return m_nStages; }
	// Stage i runs between 2^i and 2^(i + 1) times the base rate.
	const HalfBandDesign& upDesign (int stage) const { return m_up[stage].design (); }
	const HalfBandDesign& downDesign (int stage) const { return m_down[stage].design (); }

	// One base-rate sample in; factor () samples out at the top rate, valid until the next call.
	const Sample* up (Sample x);
	// factor () samples at the top rate in; one base-rate sample out.
	Sample down (const Sample* top);
	// count base-rate samples in, count * factor () out, stage by stage: the bits of count calls
	// of the above. count * factor () is at most kMaxBlock.
	static constexpr int kMaxBlock = 2 * kMaxFactor;
	void up (const Sample* x, int count, Sample* out);
	void down (const Sample* top, int count, Sample* out);
	void reset ();
	// Takes over the other's state (same factor and bands): what comes out next is what would
	// have come out of it.
	void copyHistory (const CIirOversamplerOf& other);

private:
	int m_nFactor;
	int m_nStages = 0;
	double m_dDelay = 0.0;
	int m_nLatency = 0;
	CIirHalfBandOf<Sample> m_up[kMaxStages];
	CIirHalfBandOf<Sample> m_down[kMaxStages];
	Sample m_dA[kMaxFactor] = {};
	Sample m_dB[kMaxFactor] = {};
	Sample m_dTop[kMaxFactor] = {};
};

// Two doubles side by side; __m128d itself carries attributes a template argument drops.
using DoublePair = double __attribute__ ((vector_size (16)));

extern template class CIirHalfBandOf<double>;
extern template class CIirHalfBandOf<DoublePair>;
extern template class CIirOversamplerOf<double>;
extern template class CIirOversamplerOf<DoublePair>;

using CIirHalfBand = CIirHalfBandOf<double>;
using CIirOversampler = CIirOversamplerOf<double>;

// Two channels side by side, one per lane, for half the work of two.
class CIirOversamplerPair : public CIirOversamplerOf<DoublePair>
{
public:
	using CIirOversamplerOf<DoublePair>::CIirOversamplerOf;

	const __m128d* up (__m128d x)
	{
		return reinterpret_cast<const __m128d*> (CIirOversamplerOf<DoublePair>::up (x));
	}
	__m128d down (const __m128d* top)
	{
		return CIirOversamplerOf<DoublePair>::down (reinterpret_cast<const DoublePair*> (top));
	}
	void up (const __m128d* x, int count, __m128d* out)
	{
		CIirOversamplerOf<DoublePair>::up (reinterpret_cast<const DoublePair*> (x), count,
		                                   reinterpret_cast<DoublePair*> (out));
	}
	void down (const __m128d* top, int count, __m128d* out)
	{
		CIirOversamplerOf<DoublePair>::down (reinterpret_cast<const DoublePair*> (top), count,
		                                     reinterpret_cast<DoublePair*> (out));
	}
};

} // namespace Ferrowind::Dsp
