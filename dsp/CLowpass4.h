#pragma once

#include <emmintrin.h>

namespace Ferrowind::Dsp {

// Fourth-order Butterworth low-pass as two trapezoidal state-variable sections: between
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
			// The state-variable filter solved for its band-pass output; the low-pass follows.
			const double hp = (x - (m_dG + s.k) * s.s1 - s.s2) * s.d;
			const double bp = m_dG * hp + s.s1;
			s.s1 = m_dG * hp + bp;
			const double lp = m_dG * bp + s.s2;
			s.s2 = m_dG * bp + lp;
			x = lp;
		}
		return x;
	}

	// Two channels side by side, one per lane.
	__m128d processPair (__m128d x)
	{
		const __m128d g = _mm_set1_pd (m_dG);
		for (Section& s : m_Sections)
		{
			const __m128d hp = _mm_mul_pd (
			    _mm_sub_pd (_mm_sub_pd (x, _mm_mul_pd (_mm_set1_pd (m_dG + s.k), s.v1)), s.v2),
			    _mm_set1_pd (s.d));
			const __m128d ghp = _mm_mul_pd (g, hp);
			const __m128d bp = _mm_add_pd (ghp, s.v1);
			s.v1 = _mm_add_pd (ghp, bp);
			const __m128d gbp = _mm_mul_pd (g, bp);
			const __m128d lp = _mm_add_pd (gbp, s.v2);
			s.v2 = _mm_add_pd (gbp, lp);
			x = lp;
		}
		return x;
	}

	// processPair over n samples in place, the states held in registers.
	void processPairs (__m128d* x, int n)
	{
		const __m128d g = _mm_set1_pd (m_dG);
		__m128d v1[2], v2[2], gk[2], d[2];
		for (int j = 0; j < 2; ++j)
		{
			v1[j] = m_Sections[j].v1;
			v2[j] = m_Sections[j].v2;
			gk[j] = _mm_set1_pd (m_dG + m_Sections[j].k);
			d[j] = _mm_set1_pd (m_Sections[j].d);
		}
		for (int i = 0; i < n; ++i)
		{
			__m128d u = x[i];
			for (int j = 0; j < 2; ++j)
			{
				const __m128d hp = _mm_mul_pd (
				    _mm_sub_pd (_mm_sub_pd (u, _mm_mul_pd (gk[j], v1[j])), v2[j]), d[j]);
				const __m128d ghp = _mm_mul_pd (g, hp);
				const __m128d bp = _mm_add_pd (ghp, v1[j]);
				v1[j] = _mm_add_pd (ghp, bp);
				const __m128d gbp = _mm_mul_pd (g, bp);
				const __m128d lp = _mm_add_pd (gbp, v2[j]);
				v2[j] = _mm_add_pd (gbp, lp);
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
		double k = 2.0; // 1 / Q
		double d = 1.0; // 1 / (1 + g (g + k))
		double s1 = 0.0;
		double s2 = 0.0;
		__m128d v1 = _mm_setzero_pd ();
		__m128d v2 = _mm_setzero_pd ();
	};
	double m_dG = 0.0;
	Section m_Sections[2];
};

} // namespace Ferrowind::Dsp
