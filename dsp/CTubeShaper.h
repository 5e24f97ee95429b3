#pragma once

#include "dsp/CTableShaper.h"
#include "dsp/TubeCurves.h"

namespace Ferrowind::Dsp {

// Preamplifier valve stage: one of three inverting, asymmetric 101-point transfer curves.
class CTubeShaper : public CTableShaper
{
public:
	// The curves exist at 101 points only; another size is taken as 101.
	explicit CTubeShaper (int tableSize = kTubeCurvePoints);

	// Binds curves 0, 1, 2 in turn, leaving curve 2 bound; output 0.
	void init ();
	// Curve k; k outside 0..2 means curve 0.
	void selectCurve (int k);
};

} // namespace Ferrowind::Dsp
