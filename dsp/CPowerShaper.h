#pragma once

#include "dsp/CTableShaper.h"
#include "dsp/PowerCurve.h"

namespace Ferrowind::Dsp {

// Power-amplifier stage: the inverting, close to odd-symmetric 51-point power curve.
class CPowerShaper : public CTableShaper
{
public:
	// The curve exists at 51 points only; another size is taken as 51.
	explicit CPowerShaper (int tableSize = kPowerCurvePoints);

	// Binds the power curve again; output 0.
	void reset ();
	// There is one curve: any k binds it.
	void selectCurve (int k);
};

} // namespace Ferrowind::Dsp
