#include "dsp/CCurvePair.h"

#include <algorithm>

namespace Ferrowind::Dsp {

void CCurvePair::bind (const double* table, int points)
{
	m_nPoints = std::clamp (points, 2, kMaxPoints);
	const double step = 2.0 / (m_nPoints - 1);
	const double halfSpan = 0.5 * (m_nPoints - 1);
	m_dArea[0] = 0.0;
	for (int i = 0; i + 1 < m_nPoints; ++i)
	{
		m_dValue[i] = table[i];
		m_dSlope[i] = (table[i + 1] - table[i]) * halfSpan;
		m_dArea[i + 1] = m_dArea[i] + 0.5 * step * (table[i] + table[i + 1]);
	}
	m_vHalfSpan = _mm_set1_pd (halfSpan);
	m_vStep = _mm_set1_pd (step);
	// Truncation maps t in [k, k + 1) to segment k; the last segment also takes everything above.
	m_vLastSegment = _mm_set1_pd (m_nPoints - 2);
	reset (_mm_cvtsd_f64 (m_vX1));
}

void CCurvePair::reset (double x)
{
	m_vX1 = _mm_set1_pd (x);
	// F at x, through the same arithmetic as process.
	const double t = std::clamp ((x + 1.0) * 0.5 * (m_nPoints - 1), 0.0, double (m_nPoints - 2));
	const int i = static_cast<int> (t);
	const double u = x - (i * (2.0 / (m_nPoints - 1)) - 1.0);
	m_vF1 = _mm_set1_pd (m_dArea[i] + u * (m_dValue[i] + m_dSlope[i] * u * 0.5));
}

void CCurvePair::copyState (const CCurvePair& other)
{
	m_vX1 = other.m_vX1;
	m_vF1 = other.m_vF1;
}

} // namespace Ferrowind::Dsp
