#pragma once

#include <emmintrin.h>

namespace Ferrowind::Dsp {

// A table curve (linear interpolation over -1..1, the outer segments extended beyond) with
// first-order antiderivative anti-aliasing, for two channels side by side in the lanes of one
// SSE2 register: each lane's output is the mean of the curve over the straight path from its
// previous input to this one, (F (x) - F (x1)) / (x - x1), F the exact piecewise-quadratic
// antiderivative; for a step too small to divide by, the curve at the midpoint. Delays by half a
// sample. Allocates nothing.
class CCurvePair
{
public:
	static constexpr int kMaxPoints = 101;

	// points uniformly over -1..1, 2 <= points <= kMaxPoints; the table outlives the binding.
	void bind (const double* table, int points);
	// Both lanes' previous input becomes x.
	void reset (double x = 0.0);
	void copyState (const CCurvePair& other);

	__m128d process (__m128d x)
	{
		const Segment at = segment (x);
		const __m128d y = mean (x, m_vX1, at, m_vF1);
		m_vX1 = x;
		m_vF1 = at.f;
		return y;
	}

	// One channel's two successive inputs side by side, the earlier in lane 0: the outputs
	// process would give lane 0 for them in turn, for half the work. Lane 1's state is kept.
	__m128d processSuccessive (__m128d x)
	{
		const Segment at = segment (x);
		const __m128d y = mean (x, _mm_unpacklo_pd (m_vX1, x), at, _mm_unpacklo_pd (m_vF1, at.f));
		m_vX1 = _mm_unpackhi_pd (x, m_vX1);
		m_vF1 = _mm_unpackhi_pd (at.f, m_vF1);
		return y;
	}

private:
	// An input's segment of the table and F there.
	struct Segment
	{
		__m128d value, slope, node, f;
	};
	Segment segment (__m128d x) const
	{
		// Segment per lane: the outer ones carry the extrapolation.
		const __m128d t = _mm_mul_pd (_mm_add_pd (x, m_vOne), m_vHalfSpan);
		const __m128d clamped = _mm_min_pd (_mm_max_pd (t, m_vZero), m_vLastSegment);
		const __m128i index = _mm_cvttpd_epi32 (clamped);
		const int i0 = _mm_cvtsi128_si32 (index);
		const int i1 = _mm_cvtsi128_si32 (_mm_shuffle_epi32 (index, 1));
		Segment at;
		at.node = _mm_sub_pd (_mm_mul_pd (_mm_cvtepi32_pd (index), m_vStep), m_vOne);
		at.value = _mm_set_pd (m_dValue[i1], m_dValue[i0]);
		at.slope = _mm_set_pd (m_dSlope[i1], m_dSlope[i0]);
		const __m128d area = _mm_set_pd (m_dArea[i1], m_dArea[i0]);
		const __m128d u = _mm_sub_pd (x, at.node);
		// F (x) = area + u (value + slope u / 2)
		at.f = _mm_add_pd (
		    area,
		    _mm_mul_pd (u, _mm_add_pd (at.value, _mm_mul_pd (_mm_mul_pd (at.slope, u), m_vHalf))));
		return at;
	}
	// The mean of the curve from x1 to x, F being f1 at x1.
	__m128d mean (__m128d x, __m128d x1, const Segment& at, __m128d f1) const
	{
		const __m128d dx = _mm_sub_pd (x, x1);
		const __m128d absDx = _mm_andnot_pd (m_vSign, dx);
		const __m128d tiny = _mm_cmplt_pd (
		    absDx, _mm_mul_pd (m_vTiny, _mm_add_pd (m_vOne, _mm_andnot_pd (m_vSign, x))));
		// Never a division by zero, whatever the host has done to the FPU's exception masks.
		const __m128d safeDx = _mm_or_pd (_mm_and_pd (tiny, m_vOne), _mm_andnot_pd (tiny, dx));
		const __m128d y = _mm_div_pd (_mm_sub_pd (at.f, f1), safeDx);
		// A step too small to divide by is rare while playing: it is mended only when it occurs.
		if (_mm_movemask_pd (tiny) == 0)
			return y;
		// The midpoint's value on this segment: exact within it, off by the slope change times
		// the step across a point.
		const __m128d mid = _mm_add_pd (
		    at.value,
		    _mm_mul_pd (at.slope, _mm_sub_pd (_mm_mul_pd (_mm_add_pd (x, x1), m_vHalf), at.node)));
		return _mm_or_pd (_mm_and_pd (tiny, mid), _mm_andnot_pd (tiny, y));
	}

	double m_dValue[kMaxPoints] = {};
	double m_dSlope[kMaxPoints] = {};
	double m_dArea[kMaxPoints] = {}; // F at each point, from -1
	int m_nPoints = 0;
	__m128d m_vOne = _mm_set1_pd (1.0);
	__m128d m_vZero = _mm_setzero_pd ();
	__m128d m_vHalf = _mm_set1_pd (0.5);
	__m128d m_vSign = _mm_set1_pd (-0.0);
	__m128d m_vTiny = _mm_set1_pd (1e-7);
	__m128d m_vHalfSpan = _mm_setzero_pd ();
	__m128d m_vStep = _mm_setzero_pd ();
	__m128d m_vLastSegment = _mm_setzero_pd ();
	__m128d m_vX1 = _mm_setzero_pd ();
	__m128d m_vF1 = _mm_setzero_pd ();
};

} // namespace Ferrowind::Dsp
