/*
 * Declares the container with its owned children, background colour, mouse capture and owned
 * sub-controller, plus a template walk over all descendants.
 */
#pragma once

#include "ui/CColor.h"
#include "ui/CView.h"

#include <memory>
#include <vector>

namespace VSTGUI {

class IController;

// A view holding child views; owns them.
class CViewContainer : public CView
{
public:
	explicit CViewContainer (const CRect& size);
	~CViewContainer () override;

	bool addView (CView* view);
	// Removes and, when asked, deletes the view.
	bool removeView (CView* view, bool withForget = true);
	void removeAll ();
	size_t getNbViews () const { return m_children.size (); }
	// An index past the end yields null rather than failing.
	CView* getView (size_t index) const
	{
		return index < m_children.size () ? m_children[index] : nullptr;
	}
	const std::vector<CView*>& getChildren () const { return m_children; }

	void setBackgroundColor (const CColor& c) { m_backgroundColor = c; }
	const CColor& getBackgroundColor () const { return m_backgroundColor; }

	// A sub-controller the description created for this container; deleted with it.
	void setSubController (IController* controller);
	IController* getSubController () const { return m_pSubController.get (); }

	void draw (CDrawContext* context) override;
	void drawRect (CDrawContext* context, const CRect& updateRect) override;
	virtual void drawBackgroundRect (CDrawContext* context, const CRect& localRect);

	CMouseEventResult onMouseDown (CPoint& where, const CButtonState& buttons) override;
	CMouseEventResult onMouseUp (CPoint& where, const CButtonState& buttons) override;
	CMouseEventResult onMouseMoved (CPoint& where, const CButtonState& buttons) override;
	bool onWheel (const CPoint& where, float distance, const CButtonState& buttons) override;

	void attached (CViewContainer* parent, CFrame* frame) override;
	void removed () override;
	void setDirty (bool dirty = true) override;

	// Depth-first visit of every descendant.
	template <typename F>
	void forEachDescendant (F&& f) const
	{
		for (auto* child : m_children)
		{
			f (child);
			// Pre-order: each view reaches f before its own children, which dynamic_cast finds.
			if (auto* container = dynamic_cast<CViewContainer*> (child))
				container->forEachDescendant (f);
		}
	}

protected:
	// Owned. List order is drawing order, and reverse order is hit order.
	std::vector<CView*> m_children;
	// Not owned. It is the child that took the last mouse-down and is cleared when that child is
	// removed.
	CView* m_pMouseDownView {nullptr};
	CColor m_backgroundColor {kBlackCColor};
	// Only declared here, so the header needs just a forward declaration of IController.
	struct ControllerDeleter
	{
		void operator() (IController* c) const;
	};
	std::unique_ptr<IController, ControllerDeleter> m_pSubController;
};

} // namespace VSTGUI
