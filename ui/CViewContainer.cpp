/*
 * Keeps an owned list of child views and routes drawing and mouse input through it in
 * container-local coordinates. Drawing follows list order, so later children paint on top, while
 * mouse-down and wheel search the list backwards, so the topmost hit child answers first. A child
 * that handles a mouse-down captures the mouse: it alone gets the moves and the release until it
 * lets go or is removed.
 */
#include "ui/CViewContainer.h"

#include "ui/CDrawContext.h"
#include "ui/IController.h"

#include <algorithm>

namespace VSTGUI {

// Defined here rather than in the header because deleting through IController needs the complete
// type, which only this file includes.
void CViewContainer::ControllerDeleter::operator() (IController* c) const { delete c; }

CViewContainer::CViewContainer (const CRect& size) : CView (size) {}

CViewContainer::~CViewContainer ()
{
	// A sub-controller may still reach into the views it binds.
	m_pSubController.reset ();
	removeAll ();
}

bool CViewContainer::addView (CView* view)
{
	if (!view)
		return false;
	m_children.push_back (view);
	// Having a frame or a parent means the container is attached already. Otherwise the child is
	// attached later through attached.
	if (m_pFrame || m_pParent)
		view->attached (this, m_pFrame);
	return true;
}

bool CViewContainer::removeView (CView* view, bool withForget)
{
	auto it = std::find (m_children.begin (), m_children.end (), view);
	if (it == m_children.end ())
		return false;
	m_children.erase (it);
	// Dropping the capture keeps later moves and the release from reaching a view that has left
	// the list.
	if (m_pMouseDownView == view)
		m_pMouseDownView = nullptr;
	view->removed ();
	if (withForget)
		delete view;
	return true;
}

void CViewContainer::removeAll ()
{
	m_pMouseDownView = nullptr;
	while (!m_children.empty ())
	{
		// Each view leaves the list before removed and delete run, so the list never holds a
		// deleted pointer.
		CView* view = m_children.back ();
		m_children.pop_back ();
		view->removed ();
		delete view;
	}
}

void CViewContainer::setSubController (IController* controller)
{
	m_pSubController.reset (controller);
}

void CViewContainer::draw (CDrawContext* context) { drawRect (context, m_size); }

void CViewContainer::drawBackgroundRect (CDrawContext* context, const CRect& localRect)
{
	CRect r (0, 0, getWidth (), getHeight ());
	if (!m_bTransparent)
	{
		context->setFillColor (m_backgroundColor);
		context->drawRect (localRect, kDrawFilled);
	}
	if (m_pBackground)
		context->drawBitmap (*m_pBackground, r);
}

void CViewContainer::drawRect (CDrawContext* context, const CRect& updateRect)
{
	CRect local = updateRect;
	// updateRect is in the parent's coordinates, like m_size. For example, m_size (10, 20, 110,
	// 70) and update (0, 0, 50, 50) bound to (10, 20, 50, 50), which shifts to local (0, 0, 40,
	// 30).
	local.bound (m_size).offset (-m_size.left, -m_size.top);
	if (local.isEmpty ())
		return;
	context->saveGlobalState ();
	context->translate (m_size.left, m_size.top);
	context->clipRect (local);
	drawBackgroundRect (context, local);
	for (auto* child : m_children)
	{
		if (!child->isVisible () || !child->getViewSize ().rectOverlap (local))
			continue;
		CRect childUpdate = local;
		childUpdate.bound (child->getViewSize ());
		// Each child gets its own saved state, so its clip and changes do not leak into its
		// siblings.
		context->saveGlobalState ();
		context->clipRect (childUpdate);
		child->drawRect (context, childUpdate);
		context->restoreGlobalState ();
	}
	context->restoreGlobalState ();
	m_bDirty = false;
}

CMouseEventResult CViewContainer::onMouseDown (CPoint& where, const CButtonState& buttons)
{
	// The child gets a copy because onMouseDown takes the point by reference and may change it.
	CPoint p (where.x - m_size.left, where.y - m_size.top);
	for (auto it = m_children.rbegin (); it != m_children.rend (); ++it)
	{
		CView* child = *it;
		if (!child->isVisible () || !child->getMouseEnabled () || !child->hitTest (p))
			continue;
		CPoint cp = p;
		CMouseEventResult result = child->onMouseDown (cp, buttons);
		// A child that declines lets the search go on down the list. After that, only a plain
		// handled result captures the mouse.
		if (result == kMouseEventNotHandled || result == kMouseEventNotImplemented)
			continue;
		if (result == kMouseEventHandled)
			m_pMouseDownView = child;
		return result;
	}
	return kMouseEventNotHandled;
}

CMouseEventResult CViewContainer::onMouseMoved (CPoint& where, const CButtonState& buttons)
{
	if (!m_pMouseDownView)
		return kMouseEventNotHandled;
	CPoint p (where.x - m_size.left, where.y - m_size.top);
	CMouseEventResult result = m_pMouseDownView->onMouseMoved (p, buttons);
	// Either result ends the capture, so no further moves go to that view.
	if (result == kMouseMoveEventHandledButDontNeedMoreEvents || result == kMouseEventNotHandled)
		m_pMouseDownView = nullptr;
	return result;
}

CMouseEventResult CViewContainer::onMouseUp (CPoint& where, const CButtonState& buttons)
{
	if (!m_pMouseDownView)
		return kMouseEventNotHandled;
	CPoint p (where.x - m_size.left, where.y - m_size.top);
	CView* view = m_pMouseDownView;
	m_pMouseDownView = nullptr;
	return view->onMouseUp (p, buttons);
}

bool CViewContainer::onWheel (const CPoint& where, float distance, const CButtonState& buttons)
{
	CPoint p (where.x - m_size.left, where.y - m_size.top);
	for (auto it = m_children.rbegin (); it != m_children.rend (); ++it)
	{
		CView* child = *it;
		if (child->isVisible () && child->getMouseEnabled () && child->hitTest (p) &&
		    child->onWheel (p, distance, buttons))
			return true;
	}
	return false;
}

void CViewContainer::attached (CViewContainer* parent, CFrame* frame)
{
	CView::attached (parent, frame);
	for (auto* child : m_children)
		child->attached (this, frame);
}

void CViewContainer::removed ()
{
	for (auto* child : m_children)
		child->removed ();
	CView::removed ();
}

void CViewContainer::setDirty (bool dirty)
{
	CView::setDirty (dirty);
	for (auto* child : m_children)
		child->setDirty (dirty);
}

} // namespace VSTGUI
