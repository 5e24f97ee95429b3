#pragma once

#include <emmintrin.h>

namespace Ferrowind::Dsp {

// Fourth-order Butterworth low-pass as two trapezoidal state-variable sections, each run as the
// state-space recurrence it amounts to (a sample waits on one product and two sums of the last,
// where solving the section's loop in turn takes seven): between
// oversampled curves it keeps each stage's input to the audio band, as a stage running at the
// host rate would hear it, so that the next curve has nothing far above it to fold back. Latency
// 0; allocates nothing.
class CLowpass4
{
public:
	void setCutoff (double hz, double sampleRate);
	void reset ();
	void copyState (const CLowpass4& other);

	double process (double x)
	{
		for (Section& s : m_Sections)
		{
			const double* c = s.m;
			const double lp = c[6] * s.s1 + c[7] * s.s2 + c[8] * x;
			const double s1 = c[0] * s.s1 + c[1] * s.s2 + c[2] * x;
			s.s2 = c[3] * s.s1 + c[4] * s.s2 + c[5] * x;
			s.s1 = s1;
			x = lp;
		}
		return x;
	}

	// Two channels side by side, one per lane.
	__m128d processPair (__m128d x)
	{
		processPairs (&x, 1);
		return x;
	}

	// processPair over n samples in place, the states held in registers, in state-space form:
	// one product and two sums between a sample's state and the next.
	void processPairs (__m128d* x, int n)
	{
		__m128d v1[2], v2[2], m[2][9];
		for (int j = 0; j < 2; ++j)
		{
			v1[j] = m_Sections[j].v1;
			v2[j] = m_Sections[j].v2;
			for (int e = 0; e < 9; ++e)
				m[j][e] = _mm_set1_pd (m_Sections[j].m[e]);
		}
		for (int i = 0; i < n; ++i)
		{
			__m128d u = x[i];
			for (int j = 0; j < 2; ++j)
			{
				const __m128d* c = m[j];
				auto row = [&] (int r) {
					return _mm_add_pd (
					    _mm_add_pd (_mm_mul_pd (c[3 * r], v1[j]), _mm_mul_pd (c[3 * r + 1], v2[j])),
					    _mm_mul_pd (c[3 * r + 2], u));
				};
				const __m128d lp = row (2);
				const __m128d n1 = row (0);
				v2[j] = row (1);
				v1[j] = n1;
				u = lp;
			}
			x[i] = u;
		}
		for (int j = 0; j < 2; ++j)
		{
			m_Sections[j].v1 = v1[j];
			m_Sections[j].v2 = v2[j];
		}
	}

private:
	struct Section
	{
		double s1 = 0.0;
		double s2 = 0.0;
		double m[9] = {}; // s1', s2' and lp from s1, s2, x
		__m128d v1 = _mm_setzero_pd ();
		__m128d v2 = _mm_setzero_pd ();
	};
	Section m_Sections[2];
};

} // namespace Ferrowind::Dsp
