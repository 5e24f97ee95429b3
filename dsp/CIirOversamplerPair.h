#pragma once

#include "dsp/CIirOversampler.h"

#include <emmintrin.h>

namespace Ferrowind::Dsp {

// CIirOversampler for two channels side by side, one per lane of an SSE2 register: the same
// designs and arithmetic, so each lane gives the bits the one-channel cascade gives, for half
// the work of two. Latency as CIirOversampler's; owns no heap.
class CIirOversamplerPair
{
public:
	explicit CIirOversamplerPair (int factor, const IirOversamplerBands& bands = {});

	int factor () const { return m_nFactor; }
	double delay () const { return m_dDelay; }

	// One base-rate pair in; factor () pairs out at the top rate, valid until the next call.
	const __m128d* up (__m128d x);
	// factor () pairs at the top rate in; one base-rate pair out.
	__m128d down (const __m128d* top);
	void reset ();

private:
	static constexpr int kPathMax = HalfBandDesign::kMaxCoefficients / 2;
	struct HalfBand
	{
		double coef[2][kPathMax] = {};
		int count[2] = {};
		__m128d up[2][kPathMax + 1] = {};
		__m128d down[2][kPathMax + 1] = {};
		void set (const HalfBandDesign& design);
		void interpolate (__m128d x, __m128d* out2);
		__m128d decimate (const __m128d* in2);
	};

	int m_nFactor;
	int m_nStages;
	double m_dDelay;
	HalfBand m_up[CIirOversampler::kMaxStages];
	HalfBand m_down[CIirOversampler::kMaxStages];
	__m128d m_vA[CIirOversampler::kMaxFactor] = {};
	__m128d m_vB[CIirOversampler::kMaxFactor] = {};
};

} // namespace Ferrowind::Dsp
