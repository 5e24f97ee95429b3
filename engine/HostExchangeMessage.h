#pragma once

#include <cstdint>

namespace Ferrowind::Engine {

struct ControlExchangeEntry;
struct HostTimeInfo;
class IMidiEventList;

// Message types of CPlugIn::hostExchange.
enum HostExchangeType : uint32_t
{
	kExchangeApplyBatch = 0,
	kExchangeCollectMeters = 1,
	kExchangeHostTime = 2,
	kExchangeMidiEventList = 5,
};

struct HostExchangeMessage
{
	ControlExchangeEntry* pEntries = nullptr;    // batch in (type 0)
	ControlExchangeEntry** ppExchange = nullptr; // receives the engine's exchange array (type 1)
	HostTimeInfo* pHostInfo = nullptr;           // types 0 and 2
	IMidiEventList* pMidiEventList = nullptr;    // type 5
	uint32_t uCount = 0;                         // entries in a batch: control count + 2
	bool bImmediate = false;                     // batch values skip the smoothers
};

} // namespace Ferrowind::Engine
