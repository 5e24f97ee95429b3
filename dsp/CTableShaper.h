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

} // namespace Ferrowind::Dsp
