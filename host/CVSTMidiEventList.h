#pragma once
// The host's events of the current block as the engine-side event list: an engine that wants
// them pulls the events due at a sample offset.

#include "engine/CPlugIn.h"
#include "engine/IMidiEventList.h"

#include "pluginterfaces/vst/ivstevents.h"

namespace Rave2RAV3 {

class CVSTMidiEventList : public Ferrowind::Engine::IMidiEventList
{
public:
	explicit CVSTMidiEventList (Ferrowind::Engine::CPlugIn* engine) : m_pPlugIn (engine) {}

	int32_t getEventCount () override;
	bool dispatchEventsAt (int32_t nSampleOffset) override;

	void setEventList (Steinberg::Vst::IEventList* list)
	{
		m_pEvents = list;
		m_uCursor = 0;
	}

	// Note on, note off and polyphonic pressure; false for any other event type.
	static bool dispatchNoteEvent (Ferrowind::Engine::CPlugIn& engine,
	                               const Steinberg::Vst::Event& event);

private:
	Ferrowind::Engine::CPlugIn* m_pPlugIn;
	Steinberg::Vst::IEventList* m_pEvents = nullptr;
	uint32_t m_uCursor = 0;
};

} // namespace Rave2RAV3
