#pragma once

namespace VSTGUI {

class CView;
class IUIDescription;
class UIAttributes;

// Builds the standard views by "class" and applies a description's attributes to any view.
class UIViewFactory
{
public:
	CView* createView (const UIAttributes& attributes, const IUIDescription* description) const;
	// Sets every attribute the view's classes know; unknown attributes are ignored.
	void applyAttributeValues (CView* view, const UIAttributes& attributes,
	                           const IUIDescription* description) const;
};

} // namespace VSTGUI
