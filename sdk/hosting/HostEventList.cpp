/*
 * Provides reference counting and interface lookup for the event list.
 */
#include "sdk/hosting/HostEventList.h"

namespace Ferrowind::Host {

using namespace Steinberg;
using namespace Steinberg::Vst;

IMPLEMENT_FUNKNOWN_METHODS (HostEventList, IEventList, IEventList::iid)

} // namespace Ferrowind::Host
