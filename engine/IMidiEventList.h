#pragma once

#include <cstdint>

namespace Ferrowind::Engine {

// The host layer's MIDI events of the current block, as an engine may pull them.
class IMidiEventList
{
public:
	virtual int32_t getEventCount () = 0;
	// Dispatches every event at this sample offset; true when at least one went to the engine.
	virtual bool dispatchEventsAt (int32_t nSampleOffset) = 0;
	// Last, so that the two operations keep their slots.
	virtual ~IMidiEventList () = default;
};

} // namespace Ferrowind::Engine
