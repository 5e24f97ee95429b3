#pragma once

#include "ui/IControlListener.h"

namespace VSTGUI {

class CView;
class IUIDescription;
class UIAttributes;

// The controller a description builds its views for (the editor, or a sub-controller).
class IController : public IControlListener
{
public:
	// Views named by "custom-view-name"; null lets the description build the class.
	virtual CView* createView (const UIAttributes& attributes, const IUIDescription* description)
	{
		return nullptr;
	}
	virtual CView* verifyView (CView* view, const UIAttributes& attributes,
	                           const IUIDescription* description)
	{
		return view;
	}
	virtual IController* createSubController (const char* name, const IUIDescription* description)
	{
		return nullptr;
	}
	// Called for every tick of the editor timer while the editor is open.
	virtual void onTimer () {}
};

} // namespace VSTGUI
