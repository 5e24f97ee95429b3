#pragma once

#include "dsp/CTableRef.h"

namespace Ferrowind::Dsp {

// Memoryless table waveshaper: linear interpolation in a curve sampled uniformly over -1..1,
// linear extrapolation of the outer segments beyond, no clipping. Expects finite input.
class CTableShaper
{
public:
	void process (double x);
	double output () const { return m_dOutput; }

	int tableSize () const { return m_nTableSize; }
	const CTableRef& curve () const { return m_curve; }

protected:
	explicit CTableShaper (int tableSize);
	~CTableShaper () = default;

	int m_nTableSize;
	double m_dOutput;
	CTableRef m_curve;

private:
	double m_dStep;     // 2 / (n - 1)
	double m_dHalfSpan; // (n - 1) / 2
};

// Inline: it runs eight times per stereo frame, inside the engine's chain.
inline void CTableShaper::process (double x)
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
