/*
 * Binds one of the tube curves by index, an index outside the range falling back to curve 0;
 * construction runs init.
 */
#include "dsp/CTubeShaper.h"

namespace Ferrowind::Dsp {

CTubeShaper::CTubeShaper (int) : CTableShaper (kTubeCurvePoints) { init (); }

void CTubeShaper::init ()
{
	selectCurve (0);
	selectCurve (1);
	selectCurve (2);
	m_dOutput = 0.0;
}

void CTubeShaper::selectCurve (int k)
{
	if (k < 0 || k >= kTubeCurveCount)
		k = 0;
	m_curve.bind (kTubeCurves[k]);
}

} // namespace Ferrowind::Dsp
