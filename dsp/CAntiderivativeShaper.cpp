#include "dsp/CAntiderivativeShaper.h"

#include <algorithm>
#include <cmath>

namespace Ferrowind::Dsp {

namespace {

// Below this step the mean over the path is taken as the curve at its midpoint: exact within a
// segment, off by at most the slope change times the step across a point, where the exact
// form would divide rounding errors by the step.
constexpr double kTinyStep = 1e-7;

} // namespace

void CAntiderivativeShaper::bind (const double* table, int points)
{
	m_pTable = table;
	m_nPoints = std::clamp (points, 2, kMaxPoints);
	m_dStep = 2.0 / (m_nPoints - 1);
	m_dHalfSpan = 0.5 * (m_nPoints - 1);
	m_dArea[0] = 0.0;
	for (int i = 0; i + 1 < m_nPoints; ++i)
	{
		m_dSlope[i] = (table[i + 1] - table[i]) * m_dHalfSpan;
		m_dArea[i + 1] = m_dArea[i] + 0.5 * m_dStep * (table[i] + table[i + 1]);
	}
	m_nSegment1 = segment (m_dX1);
}

void CAntiderivativeShaper::reset (double x)
{
	m_dX1 = x;
	m_nSegment1 = segment (x);
	m_dOutput = curveAt (x);
}

void CAntiderivativeShaper::copyHistory (const CAntiderivativeShaper& other)
{
	m_dX1 = other.m_dX1;
	m_nSegment1 = segment (m_dX1);
	m_dOutput = other.m_dOutput;
}

double CAntiderivativeShaper::antiderivative (double x) const
{
	const int i = segment (x);
	const double a = node (i);
	return m_dArea[i] + (x - a) * line (i, 0.5 * (a + x));
}

void CAntiderivativeShaper::process (double x)
{
	const int i = segment (x);
	const double x1 = m_dX1;
	const int i1 = m_nSegment1;
	m_dX1 = x;
	m_nSegment1 = i;
	const double dx = x - x1;
	if (i == i1)
	{
		m_dOutput = line (i, 0.5 * (x + x1));
		return;
	}
	if (std::fabs (dx) < kTinyStep * (1.0 + std::fabs (x)))
	{
		const double m = 0.5 * (x + x1);
		m_dOutput = line (segment (m), m);
		return;
	}
	// The integral in three parts, each formed where it is small: the rest of the first
	// segment, the whole ones between, the start of the last. None cancels another.
	const bool rising = dx > 0.0;
	const double lo = rising ? x1 : x;
	const double hi = rising ? x : x1;
	const int iLo = rising ? i1 : i;
	const int iHi = rising ? i : i1;
	const double a = node (iLo + 1);
	const double b = node (iHi);
	const double head = (a - lo) * line (iLo, 0.5 * (lo + a));
	const double tail = (hi - b) * line (iHi, 0.5 * (b + hi));
	m_dOutput = (head + (m_dArea[iHi] - m_dArea[iLo + 1]) + tail) / (hi - lo);
}

} // namespace Ferrowind::Dsp
