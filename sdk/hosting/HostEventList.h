/*
 * Defines the input event list passed to a process call. Storage for `capacity` events is sized
 * once at construction. addEvent fills slots in order until they run out, and clear() only rewinds
 * the count, so a host loop reuses the same storage block after block.
 */
#pragma once
// An input event list for a process call, fixed capacity.

#include "pluginterfaces/vst/ivstevents.h"

#include <vector>

namespace Ferrowind::Host {

class HostEventList : public Steinberg::Vst::IEventList
{
public:
	// With the default capacity of 1024, the 1025th addEvent before a clear() is refused.
	explicit HostEventList (Steinberg::int32 capacity = 1024) : m_Events (capacity)
	{
		FUNKNOWN_CTOR
	}
	virtual ~HostEventList () { FUNKNOWN_DTOR }
	// Old events stay in storage but are no longer counted, so getEvent cannot reach them.
	void clear () { m_nCount = 0; }

	Steinberg::int32 PLUGIN_API getEventCount () SMTG_OVERRIDE { return m_nCount; }
	Steinberg::tresult PLUGIN_API getEvent (Steinberg::int32 index,
	                                        Steinberg::Vst::Event& e) SMTG_OVERRIDE
	{
		if (index < 0 || index >= m_nCount)
			return Steinberg::kResultFalse;
		e = m_Events[index];
		return Steinberg::kResultOk;
	}
	Steinberg::tresult PLUGIN_API addEvent (Steinberg::Vst::Event& e) SMTG_OVERRIDE
	{
		// When the list is full, the event is dropped and kResultFalse tells the caller.
		if (m_nCount >= static_cast<Steinberg::int32> (m_Events.size ()))
			return Steinberg::kResultFalse;
		m_Events[m_nCount++] = e;
		return Steinberg::kResultOk;
	}

	DECLARE_FUNKNOWN_METHODS

private:
	std::vector<Steinberg::Vst::Event> m_Events;
	Steinberg::int32 m_nCount = 0;
};

} // namespace Ferrowind::Host
