/*
 * Implements the base view: default drawing, mouse handlers that report "not implemented", redraw
 * requests, and the parent and frame links. Redraw requests go through the frame in frame
 * coordinates, using the parent chain that localToFrame and frameToLocal walk. attached and
 * removed set and clear the links that invalidRect needs.
 */
#include "ui/CView.h"

#include "ui/CDrawContext.h"
#include "ui/CFrame.h"
#include "ui/CViewContainer.h"

namespace VSTGUI {

CView::CView (const CRect& size) : m_size (size) {}

CView::~CView () = default;

void CView::draw (CDrawContext* context)
{
	if (m_pBackground)
		context->drawBitmap (*m_pBackground, m_size);
	setDirty (false);
}

void CView::drawRect (CDrawContext* context, const CRect& /*updateRect*/) { draw (context); }

CMouseEventResult CView::onMouseDown (CPoint&, const CButtonState&)
{
	return kMouseEventNotImplemented;
}
CMouseEventResult CView::onMouseUp (CPoint&, const CButtonState&)
{
	return kMouseEventNotImplemented;
}
CMouseEventResult CView::onMouseMoved (CPoint&, const CButtonState&)
{
	return kMouseEventNotImplemented;
}
bool CView::onWheel (const CPoint&, float, const CButtonState&) { return false; }

void CView::setViewSize (const CRect& rect, bool invalidate)
{
	// The old area is invalidated before resizing and the new area after, so both the vacated and
	// the newly covered pixels are redrawn.
	if (invalidate)
		invalid ();
	m_size = rect;
	if (invalidate)
		invalid ();
}

void CView::invalid ()
{
	invalidRect (m_size);
	setDirty (false);
}

void CView::invalidRect (const CRect& rect)
{
	// A view that is not attached has nowhere to send the request, so nothing happens.
	if (!m_pFrame || !m_pParent)
		return;
	CPoint tl = localToFrame (rect.getTopLeft ());
	m_pFrame->invalidRect (CRect (tl, rect.getSize ()));
}

void CView::attached (CViewContainer* parent, CFrame* frame)
{
	m_pParent = parent;
	m_pFrame = frame;
}

void CView::removed ()
{
	m_pParent = nullptr;
	m_pFrame = nullptr;
}

CPoint CView::localToFrame (CPoint p) const
{
	// Each ancestor that has a parent adds its own origin, and the topmost ancestor adds none. A
	// parent at (10,20) inside a container at (5,5) that itself has a parent maps (1,1) to
	// (16,26).
	for (const CView* v = m_pParent; v && v->m_pParent; v = v->m_pParent)
		p.offset (v->m_size.left, v->m_size.top);
	return p;
}

CPoint CView::frameToLocal (CPoint p) const
{
	for (const CView* v = m_pParent; v && v->m_pParent; v = v->m_pParent)
		p.offset (-v->m_size.left, -v->m_size.top);
	return p;
}

} // namespace VSTGUI
