/*
 * Implements the parameter-change lists a host hands to process. The outer list reuses a fixed
 * pool of queues, one queue per parameter id. Each queue holds points sorted by sample offset.
 * addParameterData hands out queues from the pool in order, and clear() releases them all at once;
 * set() and lastValue() wrap this for hosts and tests.
 */
#include "sdk/hosting/HostParameterChanges.h"

namespace Ferrowind::Host {

using namespace Steinberg;
using namespace Steinberg::Vst;

IMPLEMENT_FUNKNOWN_METHODS (HostParamValueQueue, IParamValueQueue, IParamValueQueue::iid)
IMPLEMENT_FUNKNOWN_METHODS (HostParameterChanges, IParameterChanges, IParameterChanges::iid)

HostParamValueQueue::HostParamValueQueue (int32 maxPoints) : m_Points (maxPoints) { FUNKNOWN_CTOR }

// Reassigns a pooled queue to a new parameter and discards its old points; this runs each time the
// queue is handed out again.
void HostParamValueQueue::reset (ParamID id)
{
	m_Id = id;
	m_nCount = 0;
}

tresult PLUGIN_API HostParamValueQueue::getPoint (int32 index, int32& sampleOffset,
                                                  ParamValue& value)
{
	if (index < 0 || index >= m_nCount)
		return kResultFalse;
	sampleOffset = m_Points[index].offset;
	value = m_Points[index].value;
	return kResultOk;
}

// Example with offsets [0,64,128]: adding 100 stops at 128, so at=2, 128 shifts to slot 3, and 100
// goes in at index 2. Adding 64 instead overwrites slot 1 and keeps the count.
tresult PLUGIN_API HostParamValueQueue::addPoint (int32 sampleOffset, ParamValue value,
                                                  int32& index)
{
	if (m_nCount >= static_cast<int32> (m_Points.size ()))
		return kResultFalse;
	// Points stay ordered by offset; a point at an existing offset replaces it.
	int32 at = m_nCount;
	for (int32 i = 0; i < m_nCount; ++i)
	{
		if (m_Points[i].offset == sampleOffset)
		{
			m_Points[i].value = value;
			index = i;
			return kResultOk;
		}
		if (m_Points[i].offset > sampleOffset)
		{
			at = i;
			break;
		}
	}
	// Shifts from the end backwards so no point is overwritten before it has been moved.
	for (int32 i = m_nCount; i > at; --i)
		m_Points[i] = m_Points[i - 1];
	m_Points[at] = {sampleOffset, value};
	++m_nCount;
	index = at;
	return kResultOk;
}

HostParameterChanges::HostParameterChanges (int32 maxParameters)
{
	FUNKNOWN_CTOR
	m_Queues.reserve (maxParameters);
	// Every queue is allocated here, so addParameterData never allocates during a block.
	for (int32 i = 0; i < maxParameters; ++i)
		m_Queues.push_back (new HostParamValueQueue);
}

HostParameterChanges::~HostParameterChanges ()
{
	// Drops the single reference each queue received at construction.
	for (auto* q : m_Queues)
		q->release ();
	FUNKNOWN_DTOR
}

IParamValueQueue* PLUGIN_API HostParameterChanges::getParameterData (int32 index)
{
	return index >= 0 && index < m_nUsed ? m_Queues[index] : nullptr;
}

IParamValueQueue* PLUGIN_API HostParameterChanges::addParameterData (const ParamID& id,
                                                                     int32& index)
{
	// An id already listed this block gets its existing queue back, so each parameter has at most
	// one queue.
	for (int32 i = 0; i < m_nUsed; ++i)
		if (m_Queues[i]->getParameterId () == id)
		{
			index = i;
			return m_Queues[i];
		}
	// Once every pooled queue is in use, a new id gets nullptr.
	if (m_nUsed >= static_cast<int32> (m_Queues.size ()))
		return nullptr;
	index = m_nUsed;
	m_Queues[m_nUsed]->reset (id);
	return m_Queues[m_nUsed++];
}

void HostParameterChanges::set (ParamID id, ParamValue value, int32 offset)
{
	int32 index = 0;
	if (IParamValueQueue* q = addParameterData (id, index))
		q->addPoint (offset, value, index);
}

// Because points are kept sorted, the last point is the one with the highest offset. The method
// returns false when the id is not listed or its queue is empty.
bool HostParameterChanges::lastValue (ParamID id, ParamValue& value)
{
	for (int32 i = 0; i < m_nUsed; ++i)
	{
		HostParamValueQueue* q = m_Queues[i];
		if (q->getParameterId () != id || q->getPointCount () == 0)
			continue;
		int32 offset = 0;
		return q->getPoint (q->getPointCount () - 1, offset, value) == kResultOk;
	}
	return false;
}

} // namespace Ferrowind::Host
