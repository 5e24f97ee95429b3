#pragma once

#include "editor/CEditorEngine.h"
#include "engine/GuiMessageRecord.h"

#include "ui/CColor.h"

#include "pluginterfaces/base/funknown.h"

#include <string>

namespace Steinberg {
class IPlugView;
namespace Vst {
class EditController;
}
} // namespace Steinberg

namespace VSTGUI {
class CView;
class IController;
class IUIDescription;
class UIAttributes;
class VST3Editor;
class VST3EditorDelegate;
} // namespace VSTGUI

namespace Ferrowind::Editor {

// Creates the plug-in window for a controller: a VST3EditorEx on the description in
// resourcesFolder, knob mode from the engine option, linked controls through the engine.
Steinberg::IPlugView* createFerrowindEditor (Steinberg::Vst::EditController* controller,
                                             VSTGUI::VST3EditorDelegate* delegate,
                                             CEditorEngine* engine, int32_t knobMode,
                                             const std::string& resourcesFolder);

// The editor side of Processor: its createView, the VST3EditorDelegate operations and
// receiveText. Processor owns one and forwards those calls to it.
class CProcessorEditor
{
public:
	// resourcesFolder empty: the Resources folder of the module's bundle.
	CProcessorEditor (Steinberg::Vst::EditController* controller,
	                  VSTGUI::VST3EditorDelegate* delegate, CEditorEngine* engine,
	                  std::string resourcesFolder = {});

	void setEngine (CEditorEngine* engine) { m_pPlugIn = engine; }
	const std::string& getResourcesFolder () const { return m_resourcesFolder; }

	Steinberg::IPlugView* createView (Steinberg::FIDString name);
	VSTGUI::CView* createCustomView (const char* name, const VSTGUI::UIAttributes& attributes,
	                                 const VSTGUI::IUIDescription* description,
	                                 VSTGUI::VST3Editor* editor);
	VSTGUI::IController* createSubController (const char* name,
	                                          const VSTGUI::IUIDescription* description,
	                                          VSTGUI::VST3Editor* editor);
	void didOpen (VSTGUI::VST3Editor* editor);
	void willClose (VSTGUI::VST3Editor* editor);
	Steinberg::tresult receiveText (const char* text);

	GuiMessageRecord m_GuiMessage;

private:
	VSTGUI::CView* createMeter (const std::string& name, const VSTGUI::UIAttributes& attributes,
	                            const VSTGUI::IUIDescription* description, bool analog,
	                            bool inverted);
	VSTGUI::CView* askEngine (const std::string& name, const VSTGUI::UIAttributes& attributes,
	                          const VSTGUI::IUIDescription* description);
	void resetOpenFields ();

	Steinberg::Vst::EditController* m_pController;
	VSTGUI::VST3EditorDelegate* m_pDelegate;
	CEditorEngine* m_pPlugIn;
	std::string m_resourcesFolder;
	Engine::GuiColor m_backColor {255, 255, 255, 255};
	Engine::GuiColor m_frameColor {255, 255, 255, 255};
	Engine::GuiColor m_fontColor {255, 255, 255, 255};
};

} // namespace Ferrowind::Editor
