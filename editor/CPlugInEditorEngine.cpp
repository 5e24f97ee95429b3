/*
 * Adapts a CPlugIn to the editor's engine interface. Each call first checks for a null plug-in and
 * then answers with false, zero or nothing. Otherwise it reads the plug-in's fields or forwards to
 * its methods.
 */
#include "editor/CPlugInEditorEngine.h"

#include "engine/CPlugIn.h"

namespace Ferrowind::Editor {

using namespace Ferrowind::Engine;

bool CPlugInEditorEngine::hasEditor () const { return m_pPlugIn && m_pPlugIn->m_bHasEditor; }

int32_t CPlugInEditorEngine::getOption (int32_t slot) const
{
	if (!m_pPlugIn || slot < 0 || slot >= CPlugIn::kOptionSlots)
		return 0;
	return m_pPlugIn->m_nOptions[slot];
}

int32_t CPlugInEditorEngine::getControlCount () const
{
	return m_pPlugIn ? static_cast<int32_t> (m_pPlugIn->m_Controls.count ()) : 0;
}

bool CPlugInEditorEngine::getControl (int32_t position, CEditorControl& control) const
{
	if (!m_pPlugIn || position < 0)
		return false;
	const CEngineControl* r = m_pPlugIn->m_Controls.get (static_cast<uint32_t> (position));
	// A null record from the list becomes false.
	if (!r)
		return false;
	control.uKind = r->uKind;
	control.uId = r->uId;
	// Null name or units become empty strings, so the copies never read a null pointer.
	control.name = r->pszName ? r->pszName : "";
	control.units = r->pszUnits ? r->pszUnits : "";
	// Only whether a meter variable exists is passed on, not the pointer.
	control.bHasMeterVar = r->pMeterVar != nullptr;
	control.uMeterMode = r->uMeterMode;
	control.bMeterLog = r->bMeterLog;
	control.fMeterAttackMs = r->fMeterAttackMs;
	control.fMeterReleaseMs = r->fMeterReleaseMs;
	return true;
}

intptr_t CPlugInEditorEngine::guiMessage (GuiMessageRecord* record)
{
	return m_pPlugIn ? reinterpret_cast<intptr_t> (m_pPlugIn->guiMessage (record)) : 0;
}

bool CPlugInEditorEngine::queryLinkedControls (uint32_t id, float value, bool flag,
                                               std::vector<CLinkedControl>& linked)
{
	if (!m_pPlugIn)
		return false;
	LinkedControlList list;
	// The engine call takes the list before the flag, unlike this interface.
	if (!m_pPlugIn->queryLinkedControls (id, value, list, flag))
		return false;
	for (const LinkedControl* node = list.pHead; node; node = node->pNext)
		linked.push_back ({node->uId, node->fValue});
	// Values are copied out first because the engine's nodes are released here; callers never hold
	// engine nodes.
	m_pPlugIn->releaseLinkedControls (list);
	return true;
}

} // namespace Ferrowind::Editor
