/*
 * Implements the entry list shown over the frame while a menu is open. It places itself within the
 * frame rect, highlights the row under the pointer and marks the current entry with a dot. Any
 * press asks the frame to close it, and only a left press on a row selects that entry. Entries and
 * font are read from the menu, and the menu is told when the list is destroyed.
 */
#include "ui/COptionMenuOverlay.h"

#include "ui/CDrawContext.h"
#include "ui/CFrame.h"
#include "ui/COptionMenu.h"

#include <algorithm>
#include <cmath>

namespace VSTGUI {

namespace {

CRect placeList (const CRect& menu, const CRect& frame, CCoord width, int32_t entries)
{
	// The extra 4 pixels give the 2-pixel margin above and below the rows that getEntryRect uses.
	CCoord height = entries * COptionMenuOverlay::kEntryHeight + 4;
	// Shifted left so the right edge stays inside the frame, but never past 0.
	CCoord left = std::min (menu.left, frame.right - width);
	if (left < 0)
		left = 0;
	// The list goes below the menu by default. If that overflows the frame bottom it goes above,
	// and if above runs off the top it is pinned to the frame bottom, or to 0.
	CCoord top = menu.bottom;
	if (top + height > frame.bottom)
		top = menu.top - height;
	if (top < 0)
		top = std::max<CCoord> (0, frame.bottom - height);
	// The second point is a width and height, as in getEntryRect.
	return CRect (CPoint (left, top), CPoint (width, height));
}

} // namespace

COptionMenuOverlay::COptionMenuOverlay (COptionMenu* menu, const CRect& menuRectInFrame,
                                        const CRect& frameRect, CCoord width)
: CView (placeList (menuRectInFrame, frameRect, width, menu->getNbEntries ())), m_pMenu (menu)
{
	// The highlight starts on the current entry.
	m_hover = menu->getCurrentIndex ();
}

COptionMenuOverlay::~COptionMenuOverlay ()
{
	// The menu's pointer is cleared only while it still refers to this overlay.
	if (m_pMenu && m_pMenu->getOpenOverlay () == this)
		m_pMenu->overlayClosed ();
}

CRect COptionMenuOverlay::getEntryRect (int32_t index) const
{
	return CRect (CPoint (m_size.left + 2, m_size.top + 2 + index * kEntryHeight),
	              CPoint (m_size.getWidth () - 4, kEntryHeight));
}

int32_t COptionMenuOverlay::entryAt (const CPoint& where) const
{
	for (int32_t i = 0; i < m_pMenu->getNbEntries (); ++i)
		if (getEntryRect (i).pointInside (where))
			return i;
	// Returns -1 for points outside every row, including the margins.
	return -1;
}

void COptionMenuOverlay::draw (CDrawContext* context)
{
	context->setFillColor (CColor (0, 0, 0, 90));
	CRect shadow = m_size;
	// The shadow is offset 3 pixels right and down and drawn first, so the panel covers all but
	// its edge.
	shadow.offset (3, 3);
	context->drawRect (shadow, kDrawFilled);
	context->setFillColor (CColor (32, 30, 28));
	context->setFrameColor (CColor (150, 140, 120));
	context->setLineWidth (1);
	CRect r = m_size;
	// Insetting by half a pixel puts the 1-pixel outline on whole pixels.
	r.inset (0.5, 0.5);
	context->drawRect (r, kDrawFilledAndStroked);
	context->setFont (m_pMenu->getFont ());
	int32_t current = m_pMenu->getCurrentIndex ();
	for (int32_t i = 0; i < m_pMenu->getNbEntries (); ++i)
	{
		CRect e = getEntryRect (i);
		if (i == m_hover)
		{
			context->setFillColor (CColor (200, 140, 40));
			context->drawRect (e, kDrawFilled);
		}
		context->setFontColor (i == m_hover ? kBlackCColor : CColor (240, 225, 170));
		CRect text = e;
		text.left += 14;
		context->drawString (m_pMenu->getEntry (i), text, kLeftText);
		if (i == current)
		{
			context->setFillColor (i == m_hover ? kBlackCColor : CColor (240, 225, 170));
			// The dot sits at the middle of the 14-pixel text indent, with radius 2.5.
			CPoint c (e.left + 7, e.top + kEntryHeight / 2);
			context->drawEllipse (CRect (c.x - 2.5, c.y - 2.5, c.x + 2.5, c.y + 2.5), kDrawFilled);
		}
	}
	setDirty (false);
}

CMouseEventResult COptionMenuOverlay::onMouseDown (CPoint& where, const CButtonState& buttons)
{
	int32_t index = entryAt (where);
	// Closing waits until the frame finishes the event, so the menu and this object stay usable
	// for selectEntry.
	COptionMenu* menu = m_pMenu;
	if (m_pFrame)
		m_pFrame->closeModalView ();
	// A click outside the rows, or with another button, closes the list without choosing.
	if (index >= 0 && buttons.isLeftButton ())
		menu->selectEntry (index);
	return kMouseEventHandled;
}

CMouseEventResult COptionMenuOverlay::onMouseMoved (CPoint& where, const CButtonState&)
{
	int32_t index = entryAt (where);
	if (index != m_hover)
	{
		m_hover = index;
		invalid ();
	}
	return kMouseEventHandled;
}

CMouseEventResult COptionMenuOverlay::onMouseUp (CPoint&, const CButtonState&)
{
	return kMouseEventHandled;
}

} // namespace VSTGUI
