/*
 * Declares the CPlugIn-backed engine view. It keeps a raw pointer it never deletes, and that
 * pointer may be null, in which case every method gives an empty answer.
 */
#pragma once

#include "editor/CEditorEngine.h"

namespace Ferrowind::Engine {
class CPlugIn;
}

namespace Ferrowind::Editor {

// The editor's view of an engine, over the CPlugIn interface.
class CPlugInEditorEngine : public CEditorEngine
{
public:
	explicit CPlugInEditorEngine (Engine::CPlugIn* plugIn) : m_pPlugIn (plugIn) {}

	bool hasEditor () const override;
	int32_t getOption (int32_t slot) const override;
	int32_t getControlCount () const override;
	bool getControl (int32_t position, CEditorControl& control) const override;
	intptr_t guiMessage (GuiMessageRecord* record) override;
	bool queryLinkedControls (uint32_t id, float value, bool flag,
	                          std::vector<CLinkedControl>& linked) override;

private:
	Engine::CPlugIn* m_pPlugIn;
};

} // namespace Ferrowind::Editor
