#pragma once
// The editor half of a Processor, supplied by the module so that the host layer does not
// depend on the GUI. Without one the plug-in simply has no window.

#include "ui/VST3EditorDelegate.h"

#include "pluginterfaces/base/funknown.h"

namespace Steinberg {
class IPlugView;
}

namespace Rave2RAV3 {

class IEditorSide
{
public:
	virtual ~IEditorSide () = default;
	virtual Steinberg::IPlugView* createView (Steinberg::FIDString name) = 0;
	virtual VSTGUI::CView* createCustomView (const char* name,
	                                         const VSTGUI::UIAttributes& attributes,
	                                         const VSTGUI::IUIDescription* description,
	                                         VSTGUI::VST3Editor* editor) = 0;
	virtual VSTGUI::IController* createSubController (const char* name,
	                                                  const VSTGUI::IUIDescription* description,
	                                                  VSTGUI::VST3Editor* editor) = 0;
	virtual void didOpen (VSTGUI::VST3Editor* editor) = 0;
	virtual void willClose (VSTGUI::VST3Editor* editor) = 0;
	virtual void receiveText (const char* text) = 0;
};

} // namespace Rave2RAV3
