/*
 * Fills the engine's control records from kTestControls and logs what the editor asks of it.
 * getControl copies a record by position, guiMessage records each message code and custom view
 * name, and queryLinkedControls logs the ID and returns the canned m_linked.
 */
#include "CTestEngine.h"

#include "CTestControls.h"

namespace Ferrowind::Editor {

using namespace Ferrowind::Engine;

CTestEngine::CTestEngine ()
{
	for (const auto& row : kTestControls)
	{
		CEditorControl c;
		// Meter rows get kind 103 and a meter setup; all other rows get 100.
		c.uKind = row.type == 'm' ? 103 : 100;
		c.uId = row.uId;
		c.name = row.name;
		c.units = row.units;
		if (row.type == 'm')
		{
			c.bHasMeterVar = true;
			c.uMeterMode = 2;
			c.bMeterLog = true;
			c.fMeterAttackMs = 10;
			c.fMeterReleaseMs = 200;
		}
		m_controls.push_back (c);
	}
}

bool CTestEngine::getControl (int32_t position, CEditorControl& control) const
{
	// Out-of-range positions return false and leave control unchanged.
	if (position < 0 || position >= getControlCount ())
		return false;
	control = m_controls[static_cast<size_t> (position)];
	return true;
}

intptr_t CTestEngine::guiMessage (GuiMessageRecord* record)
{
	if (!record)
		return 0;
	m_messages.push_back (record->uMessage);
	if (record->uMessage == kGuiCreateCustomView)
		m_customViewNames.emplace_back (record->pszViewName);
	// With no m_answer set, every message is answered with 0.
	return m_answer ? m_answer (*record) : 0;
}

bool CTestEngine::queryLinkedControls (uint32_t id, float value, bool flag,
                                       std::vector<CLinkedControl>& linked)
{
	m_linkQueries.push_back (id);
	// The ID is logged even when there is nothing to return; linked is only written when m_linked
	// has entries.
	if (m_linked.empty ())
		return false;
	linked = m_linked;
	return true;
}

} // namespace Ferrowind::Editor
