#pragma once

// Included by the plug-in's controller: no window-system or drawing types here.
#include "pluginterfaces/vst/vsttypes.h"

namespace VSTGUI {

class CView;
class IController;
class IUIDescription;
class UIAttributes;
class VST3Editor;
struct CPoint;

// What a VST3Editor asks of its edit controller while it builds and runs the window.
class VST3EditorDelegate
{
public:
	virtual ~VST3EditorDelegate () = default;

	// A view for a "custom-view-name"; null lets the description build its "class".
	virtual CView* createCustomView (const char* name, const UIAttributes& attributes,
	                                 const IUIDescription* description, VST3Editor* editor)
	{
		return nullptr;
	}
	virtual CView* verifyView (CView* view, const UIAttributes& attributes,
	                           const IUIDescription* description, VST3Editor* editor)
	{
		return view;
	}
	virtual bool findParameter (const CPoint& pos, Steinberg::Vst::ParamID& resultTag,
	                            VST3Editor* editor)
	{
		return false;
	}
	virtual bool isPrivateParameter (const Steinberg::Vst::ParamID paramID) { return false; }
	virtual void didOpen (VST3Editor* editor) {}
	virtual void willClose (VST3Editor* editor) {}
	virtual IController* createSubController (const char* name, const IUIDescription* description,
	                                          VST3Editor* editor)
	{
		return nullptr;
	}
};

} // namespace VSTGUI
