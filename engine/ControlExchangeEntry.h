#pragma once

#include <cstdint>

namespace Ferrowind::Engine {

// One control's slot in a batch exchange; entries [count] and [count + 1] are the joystick axes.
struct ControlExchangeEntry
{
	int32_t nIndex = 0;
	uint32_t uId = 0;
	float fValue = 0.0f;     // normalized value in, meter value out
	float fAxisValue = 0.0f; // joystick entries only
	bool bChanged = false;
	bool bAxisRotated = false; // joystick entries only
	int32_t nReserved = 0;
};

} // namespace Ferrowind::Engine
