#pragma once

#include "engine/GuiMessageRecord.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Ferrowind::Editor {

// The editor and the engine exchange messages in the engine's own record.
using Engine::GuiMessageRecord;

// What the editor reads of one engine control record.
struct CEditorControl
{
	uint32_t uKind {0};
	uint32_t uId {0};
	std::string name;
	std::string units;
	bool bHasMeterVar {false};
	uint32_t uMeterMode {2};
	bool bMeterLog {false};
	float fMeterAttackMs {10};
	float fMeterReleaseMs {500};
};

// A control the engine changes together with another (linked controls).
struct CLinkedControl
{
	uint32_t uId;
	float fValue;
};

// The editor's view of the engine: its control list, options and message entry. The
// plug-in implements it over CPlugIn; tests implement it directly.
class CEditorEngine
{
public:
	virtual ~CEditorEngine () = default;
	virtual bool hasEditor () const = 0;
	// m_nOptions[slot].
	virtual int32_t getOption (int32_t slot) const = 0;
	virtual int32_t getControlCount () const = 0;
	// The record at list position; false past the end.
	virtual bool getControl (int32_t position, CEditorControl& control) const = 0;
	virtual intptr_t guiMessage (GuiMessageRecord* record) = 0;
	// queryLinkedControls followed by releaseLinkedControls; false when nothing is linked.
	virtual bool queryLinkedControls (uint32_t id, float value, bool flag,
	                                  std::vector<CLinkedControl>& linked) = 0;
};

} // namespace Ferrowind::Editor
