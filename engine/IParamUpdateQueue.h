#pragma once

#include <cstdint>

namespace Ferrowind::Engine {

// Sample-accurate values of one control within the current block.
// The value operations answer kQueueNewValue, kQueueSameValue or kQueueNothingDue.
class IParamUpdateQueue
{
public:
	enum : int32_t
	{
		kQueueNothingDue = 0,
		kQueueNewValue = 1,
		kQueueSameValue = 2,
	};

	virtual uint32_t getParameterId () = 0;
	virtual int32_t getValueAt (int32_t nOffset, double& dValue) = 0;
	// Value at the cursor; the cursor then moves on by one frame.
	virtual int32_t getNextValue (double& dValue) = 0;
	// Last, so that the three operations keep their slots.
	virtual ~IParamUpdateQueue () = default;
};

} // namespace Ferrowind::Engine
