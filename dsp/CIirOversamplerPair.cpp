/*
 * Runs the same half-band cascade for two channels, one in each lane of an SSE2 register, one
 * sample at a time. HalfBand holds a design's coefficients split between two polyphase paths plus
 * per-path histories, and run applies the allpass recurrence lane by lane. The constructor builds
 * a one-channel CIirOversampler only to take its designs, factor and delay. up fans a sample out
 * stage by stage through two scratch arrays; down folds pairs back inside m_vB from the top stage
 * down.
 */
#include "dsp/CIirOversamplerPair.h"

#include <utility>

namespace Ferrowind::Dsp {

namespace {

// (c + w^-1) / (1 + c w^-1) per section, as the one-channel cascade runs it.
inline __m128d run (const double* c, int n, __m128d* s, __m128d x)
{
	for (int j = 0; j < n; ++j)
	{
		const __m128d y =
		    _mm_add_pd (_mm_mul_pd (_mm_set1_pd (c[j]), _mm_sub_pd (x, s[j + 1])), s[j]);
		s[j] = x;
		x = y;
	}
	s[n] = x;
	return x;
}

} // namespace

void CIirOversamplerPair::HalfBand::set (const HalfBandDesign& design)
{
	count[0] = count[1] = 0;
	for (int i = 0; i < design.count; ++i)
	{
		const int p = i & 1;
		// The same split as the one-channel cascade: coefficient i goes to path i & 1.
		coef[p][count[p]++] = design.coefficient[i];
	}
}

void CIirOversamplerPair::HalfBand::interpolate (__m128d x, __m128d* out2)
{
	out2[0] = run (coef[0], count[0], up[0], x);
	out2[1] = run (coef[1], count[1], up[1], x);
}

__m128d CIirOversamplerPair::HalfBand::decimate (const __m128d* in2)
{
	// Path 0 hears the second sample of the pair and path 1 the first.
	return _mm_mul_pd (_mm_set1_pd (0.5), _mm_add_pd (run (coef[0], count[0], down[0], in2[1]),
	                                                  run (coef[1], count[1], down[1], in2[0])));
}

CIirOversamplerPair::CIirOversamplerPair (int factor, const IirOversamplerBands& bands)
{
	// The one-channel cascade makes the designs.
	const CIirOversampler designs (factor, bands);
	m_nFactor = designs.factor ();
	m_nStages = designs.stages ();
	m_dDelay = designs.delay ();
	for (int i = 0; i < m_nStages; ++i)
	{
		m_up[i].set (designs.upDesign (i));
		m_down[i].set (designs.downDesign (i));
	}
}

void CIirOversamplerPair::reset ()
{
	for (int i = 0; i < m_nStages; ++i)
		for (HalfBand* h : {&m_up[i], &m_down[i]})
			for (int p = 0; p < 2; ++p)
				for (int j = 0; j <= kPathMax; ++j)
					h->up[p][j] = h->down[p][j] = _mm_setzero_pd ();
}

const __m128d* CIirOversamplerPair::up (__m128d x)
{
	__m128d* a = m_vA;
	__m128d* b = m_vB;
	a[0] = x;
	int count = 1;
	for (int i = 0; i < m_nStages; ++i)
	{
		for (int j = 0; j < count; ++j)
			m_up[i].interpolate (a[j], b + 2 * j);
		std::swap (a, b);
		count *= 2;
	}
	// Points into m_vA or m_vB depending on the stage count, and holds x itself when there are no
	// stages.
	return a;
}

__m128d CIirOversamplerPair::down (const __m128d* top)
{
	if (m_nStages == 0)
		return top[0];
	int count = m_nFactor / 2;
	for (int j = 0; j < count; ++j)
		m_vB[j] = m_down[m_nStages - 1].decimate (top + 2 * j);
	for (int i = m_nStages - 2; i >= 0; --i)
	{
		count /= 2;
		// Working in place holds because output j reads entries 2j and 2j + 1, which are never
		// written before they are read.
		for (int j = 0; j < count; ++j)
			m_vB[j] = m_down[i].decimate (m_vB + 2 * j);
	}
	return m_vB[0];
}

} // namespace Ferrowind::Dsp
