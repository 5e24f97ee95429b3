#pragma once

#include <cstdint>

namespace Ferrowind::Engine {

// Host transport position for one frame; the host layer zeroes it per block.
struct HostTimeInfo
{
	uint64_t uSamplePosition = 0; // low 32 bits of the host's project time, advanced per frame
	double dSeconds = 0.0;
	double dTempo = 0.0; // beats per minute
	float fTimeSigNumerator = 0.0f;
	uint32_t uTimeSigDenominator = 0;
};

} // namespace Ferrowind::Engine
