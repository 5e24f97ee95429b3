#include "sdk/hosting/HostEventList.h"

namespace Ferrowind::Host {

IMPLEMENT_FUNKNOWN_METHODS (HostEventList, IEventList, IEventList::iid)

} // namespace Ferrowind::Host
