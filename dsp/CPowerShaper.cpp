/*
 * Binds the one power curve at construction, on reset and on every selection; size and index
 * arguments are ignored.
 */
#include "dsp/CPowerShaper.h"

namespace Ferrowind::Dsp {

CPowerShaper::CPowerShaper (int) : CTableShaper (kPowerCurvePoints) { m_curve.bind (kPowerCurve); }

void CPowerShaper::reset ()
{
	m_curve.bind (kPowerCurve);
	m_dOutput = 0.0;
}

void CPowerShaper::selectCurve (int) { m_curve.bind (kPowerCurve); }

} // namespace Ferrowind::Dsp
