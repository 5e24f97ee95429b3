/*
 * Implements the root view. It creates and drops the native frame, forwards invalidation and size
 * to it, and receives the platform's draw and mouse callbacks. While a modal view is set, mouse
 * events go to it instead of the view tree. Each event handler ends with finishEvent, which
 * carries out any modal close requested during that event.
 */
#include "ui/CFrame.h"

#include "ui/CDrawContext.h"
#include "ui/CPlatform.h"

namespace VSTGUI {

CFrame::CFrame (const CRect& size) : CViewContainer (size) { m_pFrame = this; }

CFrame::~CFrame ()
{
	// Clearing these before the children are removed keeps removal hooks from seeing a stale modal
	// or focus view.
	m_pModalView = nullptr;
	m_pFocusView = nullptr;
	close ();
	removeAll ();
}

bool CFrame::open (void* parent, const char* platformType, void* runLoop)
{
	// A second open on an open frame fails and keeps the existing window.
	if (m_pPlatformFrame)
		return false;
	m_pPlatformFrame = CPlatform::createFrame (this, m_size, parent, platformType, runLoop);
	return m_pPlatformFrame != nullptr;
}

void CFrame::close () { m_pPlatformFrame.reset (); }

void CFrame::invalidRect (const CRect& rect)
{
	if (m_pPlatformFrame)
		m_pPlatformFrame->invalidRect (rect);
}

void CFrame::setSize (CCoord width, CCoord height)
{
	m_size = CRect (0, 0, width, height);
	if (m_pPlatformFrame)
		m_pPlatformFrame->setSize (m_size);
}

void CFrame::setModalView (CView* view)
{
	if (m_pModalView)
	{
		removeView (m_pModalView);
		m_pModalView = nullptr;
	}
	// A pending close is dropped so the new modal view is not removed at the end of the current
	// event.
	m_bCloseModal = false;
	if (view)
	{
		addView (view);
		m_pModalView = view;
		view->invalid ();
	}
}

// Deferred so a modal view can ask to close from inside its own handler without being removed
// mid-call.
void CFrame::closeModalView () { m_bCloseModal = true; }

void CFrame::finishEvent ()
{
	if (m_bCloseModal && m_pModalView)
	{
		CView* view = m_pModalView;
		m_pModalView = nullptr;
		m_bCloseModal = false;
		m_bModalMouseDown = false;
		// The rect is read before removal so the area the view covered can be repainted.
		CRect r = view->getViewSize ();
		removeView (view);
		invalidRect (r);
	}
}

void CFrame::setFocusView (CView* view)
{
	if (m_pFocusView == view)
		return;
	CView* old = m_pFocusView;
	// The pointer is updated before looseFocus, so the old view already sees the new focus.
	m_pFocusView = view;
	if (old)
		old->looseFocus ();
}

bool CFrame::onKeyDown (char16_t character, int16_t virtualKey)
{
	bool handled = m_pFocusView && m_pFocusView->onKeyDown (character, virtualKey);
	finishEvent ();
	return handled;
}

void CFrame::platformDrawRect (CDrawContext& context, const CRect& updateRect)
{
	drawRect (&context, updateRect);
}

void CFrame::platformOnMouseDown (CPoint where, int32_t buttons)
{
	if (m_pModalView)
	{
		m_bModalMouseDown = true;
		m_pModalView->onMouseDown (where, buttons);
	}
	else
	{
		if (m_pFocusView)
			setFocusView (nullptr);
		onMouseDown (where, buttons);
	}
	finishEvent ();
}

void CFrame::platformOnMouseMoved (CPoint where, int32_t buttons)
{
	if (m_pModalView)
		m_pModalView->onMouseMoved (where, buttons);
	else
		onMouseMoved (where, buttons);
	finishEvent ();
}

void CFrame::platformOnMouseUp (CPoint where, int32_t buttons)
{
	if (m_pModalView)
	{
		// The release reaches the modal view only if it also got the press. The release of the
		// click that opened it is therefore not delivered.
		if (m_bModalMouseDown)
			m_pModalView->onMouseUp (where, buttons);
		m_bModalMouseDown = false;
	}
	else
		onMouseUp (where, buttons);
	finishEvent ();
}

void CFrame::platformOnMouseWheel (CPoint where, float distance, int32_t buttons)
{
	// Wheel events are dropped while a modal view is shown.
	if (!m_pModalView)
		onWheel (where, distance, buttons);
	finishEvent ();
}

} // namespace VSTGUI
