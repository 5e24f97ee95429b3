#include "dsp/CTableShaper.h"

namespace Ferrowind::Dsp {

CTableShaper::CTableShaper (int tableSize)
: m_nTableSize (tableSize), m_dOutput (0.0), m_curve (tableSize), m_dStep (2.0 / (tableSize - 1)),
  m_dHalfSpan (0.5 * (tableSize - 1))
{}

void CTableShaper::process (double x)
{
	const double* p = m_curve.data ();
	const int last = m_nTableSize - 1;
	const double h = m_dStep;
	// Segment index by truncation toward zero, so inputs down to -1 - h still use segment 0.
	// Decided on the double: converting a huge input to int would overflow.
	const double t = x * m_dHalfSpan + m_dHalfSpan;
	double y;
	if (t > -1.0 && t < last)
	{
		const int i = static_cast<int> (t);
		y = p[i] + (x + 1.0 - i * h) * (p[i + 1] - p[i]) * m_dHalfSpan;
	}
	else if (t <= -1.0)
	{
		y = p[0] + (p[1] - p[0]) / h * (x + 1.0);
	}
	else
	{
		y = p[last] + (p[last] - p[last - 1]) / h * (x - 1.0);
	}
	m_dOutput = y;
}

} // namespace Ferrowind::Dsp
