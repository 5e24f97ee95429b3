#pragma once
// Tapers between the host's normalized values and the engine's cooked values, and the two fast
// base-2 approximations the volt/octave taper is built on.

#include <cstdint>

namespace Rave2RAV3 {

float fastlog2 (float x);
float fastpow2 (float p);

struct TaperInfo
{
	bool bLogTaper;
	bool bVoltOctaveTaper;
	float fMin;
	float fMax;
};

// The linear fraction that the engine's setControlNormalized expects for a host value n.
float hostValueToFraction (const TaperInfo& taper, double n);

// The normalized parameter value for a preset's cooked value.
double presetValueToNormalized (const TaperInfo& taper, double cooked);

} // namespace Rave2RAV3
