#pragma once

#include "editor/CEditorEngine.h"

#include "ui/VST3Editor.h"

#include <string>
#include <vector>

namespace Ferrowind::Editor {

// The plug-in window: the description "vuri.uidesc", template "Editor", a 50 ms timer
// that pings the controller and repaints everything, the engine's knob mode, and the
// engine's linked controls after every edit.
class VST3EditorEx : public VSTGUI::VST3Editor
{
public:
	VST3EditorEx (Steinberg::Vst::EditController* controller, const std::string& resourcesFolder,
	              VSTGUI::VST3EditorDelegate* delegate = nullptr);
	~VST3EditorEx () override;

	void setPlugIn (CEditorEngine* plugIn);
	int32_t getKnobMode () const override;
	bool beforeSizeChange (const VSTGUI::CRect& newSize, const VSTGUI::CRect& oldSize) override;
	VSTGUI::CMessageResult notify (VSTGUI::CBaseObject* sender, const char* message) override;
	void valueChanged (VSTGUI::CControl* control) override;

	void applyLinkedControls (uint32_t id, float value, bool flag);
	int32_t findControlPosition (uint32_t id) const;

	int32_t m_nKnobMode {3};
	CEditorEngine* m_pPlugIn {nullptr};
	std::vector<CEditorControl> m_Controls;

	static constexpr uint32_t kTimerMs = 50;

protected:
	// Adds the right-click menu over the panel when the controller is the plug-in's Processor.
	void frameContentBuilt () override;
};

} // namespace Ferrowind::Editor
