#pragma once

#include "editor/CEditorEngine.h"

#include <functional>
#include <vector>

namespace Ferrowind::Editor {

// An engine as the editor sees it: the amplifier's control records, options 2 = linear
// knobs, and a log of the messages it receives.
class CTestEngine : public CEditorEngine
{
public:
	CTestEngine ();

	bool hasEditor () const override { return m_bHasEditor; }
	int32_t getOption (int32_t slot) const override { return slot == 2 ? m_nKnobMode : 0; }
	int32_t getControlCount () const override { return static_cast<int32_t> (m_controls.size ()); }
	bool getControl (int32_t position, CEditorControl& control) const override;
	intptr_t guiMessage (GuiMessageRecord* record) override;
	bool queryLinkedControls (uint32_t id, float value, bool flag,
	                          std::vector<CLinkedControl>& linked) override;

	std::vector<CEditorControl> m_controls;
	bool m_bHasEditor {true};
	int32_t m_nKnobMode {2};
	std::vector<uint32_t> m_messages;
	std::vector<std::string> m_customViewNames;
	// Answers code 3 (null by default) and the own-editor query.
	std::function<intptr_t (GuiMessageRecord&)> m_answer;
	std::vector<CLinkedControl> m_linked;
	std::vector<uint32_t> m_linkQueries;
};

} // namespace Ferrowind::Editor
