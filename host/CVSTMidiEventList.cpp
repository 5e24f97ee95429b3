/*
 * Feeds the engine the host's note events for the current block. setEventList points the list at
 * the host's events and rewinds the cursor. Each dispatchEventsAt call then hands over the run of
 * events at one sample offset and leaves the cursor on the first event of a later offset.
 */
#include "host/CVSTMidiEventList.h"

namespace Rave2RAV3 {

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace Ferrowind::Engine;

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {
// Velocities and pressures from 0..1; anything else a host sends is clamped.
uint32_t toMidi7 (float v)
{
	// The negated test also sends NaN and negative values to 0.
	if (!(v > 0.0f))
		return 0;
	// Truncates, so 0.5 gives 63 and only 1.0 or more gives 127.
	return v >= 1.0f ? 127 : static_cast<uint32_t> (v * 127.0f);
}
} // namespace

int32_t CVSTMidiEventList::getEventCount () { return m_pEvents ? m_pEvents->getEventCount () : 0; }

bool CVSTMidiEventList::dispatchNoteEvent (CPlugIn& engine, const Event& e)
{
	switch (e.type)
	{
		case Event::kNoteOnEvent:
			engine.noteOn (static_cast<uint32_t> (e.noteOn.channel),
			               static_cast<uint32_t> (e.noteOn.pitch), toMidi7 (e.noteOn.velocity));
			return true;
		case Event::kNoteOffEvent:
			engine.noteOff (static_cast<uint32_t> (e.noteOff.channel),
			                static_cast<uint32_t> (e.noteOff.pitch), toMidi7 (e.noteOff.velocity),
			                false);
			return true;
		case Event::kPolyPressureEvent:
			// 0xA0 is the MIDI polyphonic key pressure status, passed to the engine as a raw
			// message.
			engine.midiMessage (static_cast<uint8_t> (e.polyPressure.channel), 0xA0,
			                    static_cast<uint8_t> (e.polyPressure.pitch),
			                    static_cast<uint8_t> (toMidi7 (e.polyPressure.pressure)));
			return true;
		default: return false;
	}
}

// Consumes events from the cursor while their offset equals nSampleOffset, so the host's events
// must arrive in offset order. An event of another type is still passed over, but the result is
// true only if at least one note event went to the engine.
bool CVSTMidiEventList::dispatchEventsAt (int32_t nSampleOffset)
{
	if (!m_pEvents || !m_pPlugIn)
		return false;
	const int32 count = m_pEvents->getEventCount ();
	Event e {};
	if (static_cast<int32> (m_uCursor) >= count ||
	    m_pEvents->getEvent (static_cast<int32> (m_uCursor), e) != kResultOk ||
	    e.sampleOffset != nSampleOffset)
		return false;
	bool dispatched = false;
	while (static_cast<int32> (m_uCursor) < count &&
	       m_pEvents->getEvent (static_cast<int32> (m_uCursor), e) == kResultOk &&
	       e.sampleOffset == nSampleOffset)
	{
		dispatched |= dispatchNoteEvent (*m_pPlugIn, e);
		++m_uCursor;
	}
	return dispatched;
}

} // namespace Rave2RAV3
