#pragma once
// An input event list for a process call, fixed capacity.

#include "pluginterfaces/vst/ivstevents.h"

#include <vector>

namespace Ferrowind::Host {

using namespace Steinberg;
using namespace Steinberg::Vst;

class HostEventList : public IEventList
{
public:
	explicit HostEventList (int32 capacity = 1024) : m_Events (capacity) { FUNKNOWN_CTOR }
	virtual ~HostEventList () { FUNKNOWN_DTOR }
	void clear () { m_nCount = 0; }

	int32 PLUGIN_API getEventCount () SMTG_OVERRIDE { return m_nCount; }
	tresult PLUGIN_API getEvent (int32 index, Event& e) SMTG_OVERRIDE
	{
		if (index < 0 || index >= m_nCount)
			return kResultFalse;
		e = m_Events[index];
		return kResultOk;
	}
	tresult PLUGIN_API addEvent (Event& e) SMTG_OVERRIDE
	{
		if (m_nCount >= static_cast<int32> (m_Events.size ()))
			return kResultFalse;
		m_Events[m_nCount++] = e;
		return kResultOk;
	}

	DECLARE_FUNKNOWN_METHODS

private:
	std::vector<Event> m_Events;
	int32 m_nCount = 0;
};

} // namespace Ferrowind::Host
