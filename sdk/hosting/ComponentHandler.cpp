/*
 * Records every call a plug-in makes to its host's component handler so the host or a test can
 * inspect them afterwards. Begin, perform and end edits are appended to one list in call order,
 * and restart requests go to a second list. Every method takes the same mutex, so writers and
 * readers never interleave. edits() and restarts() return copies taken under the lock, and clear()
 * empties both lists.
 */
#include "sdk/hosting/ComponentHandler.h"

namespace Ferrowind::Host {

using namespace Steinberg;
using namespace Steinberg::Vst;

IMPLEMENT_FUNKNOWN_METHODS (ComponentHandler, IComponentHandler, IComponentHandler::iid)

tresult PLUGIN_API ComponentHandler::beginEdit (ParamID id)
{
	std::lock_guard<std::mutex> lock (m_Mutex);
	// Begin and end carry no value, so 0 fills the slot.
	m_Edits.push_back ({Edit::kBegin, id, 0});
	return kResultOk;
}

tresult PLUGIN_API ComponentHandler::performEdit (ParamID id, ParamValue value)
{
	std::lock_guard<std::mutex> lock (m_Mutex);
	m_Edits.push_back ({Edit::kPerform, id, value});
	return kResultOk;
}

tresult PLUGIN_API ComponentHandler::endEdit (ParamID id)
{
	std::lock_guard<std::mutex> lock (m_Mutex);
	m_Edits.push_back ({Edit::kEnd, id, 0});
	return kResultOk;
}

tresult PLUGIN_API ComponentHandler::restartComponent (int32 flags)
{
	std::lock_guard<std::mutex> lock (m_Mutex);
	// The flags are stored as given, one entry per call, with no merging.
	m_Restarts.push_back (flags);
	return kResultOk;
}

std::vector<ComponentHandler::Edit> ComponentHandler::edits () const
{
	std::lock_guard<std::mutex> lock (m_Mutex);
	// The vector is returned by value, so callers get a snapshot that later edits do not change.
	return m_Edits;
}

std::vector<int32> ComponentHandler::restarts () const
{
	std::lock_guard<std::mutex> lock (m_Mutex);
	return m_Restarts;
}

void ComponentHandler::clear ()
{
	std::lock_guard<std::mutex> lock (m_Mutex);
	m_Edits.clear ();
	m_Restarts.clear ();
}

} // namespace Ferrowind::Host
