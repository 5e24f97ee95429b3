/*
 * Implements a menu control whose value is the chosen entry's index. Adding entries raises max to
 * the last index. A left click builds an overlay list sized to the entries and hands it to the
 * frame as the modal view; the overlay later calls selectEntry. If the menu leaves the tree while
 * the list is open, removed closes the list.
 */
#include "ui/COptionMenu.h"

#include "ui/CDrawContext.h"
#include "ui/CFrame.h"
#include "ui/COptionMenuOverlay.h"

#include <algorithm>
#include <cmath>

namespace VSTGUI {

COptionMenu::COptionMenu (const CRect& size, IControlListener* listener, int32_t tag,
                          SharedBitmap background, int32_t style)
: CParamDisplay (size, std::move (background), style)
{
	m_pListener = listener;
	m_tag = tag;
	m_defaultValue = 0;
}

void COptionMenu::addEntry (const std::string& title)
{
	m_entries.push_back (title);
	// Three entries give max 2, so the value range covers the indices.
	m_vmax = static_cast<float> (m_entries.size () - 1);
}

void COptionMenu::removeAllEntry ()
{
	m_entries.clear ();
	m_vmax = 0;
}

int32_t COptionMenu::getCurrentIndex () const
{
	// Rounded to the nearest index, so a value of 1.6 means entry 2.
	return static_cast<int32_t> (std::lround (m_value));
}

std::string COptionMenu::getDisplayText () const
{
	int32_t index = getCurrentIndex ();
	if (index < 0 || index >= getNbEntries ())
		return {};
	return m_entries[static_cast<size_t> (index)];
}

void COptionMenu::selectEntry (int32_t index)
{
	if (index < 0 || index >= getNbEntries ())
		return;
	beginEdit ();
	setValue (static_cast<float> (index));
	valueChanged ();
	endEdit ();
	invalid ();
}

CMouseEventResult COptionMenu::onMouseDown (CPoint& where, const CButtonState& buttons)
{
	if (!buttons.isLeftButton () || !m_pFrame || m_entries.empty ())
		return kMouseEventNotHandled;
	CPoint tl = localToFrame (m_size.getTopLeft ());
	CRect inFrame (tl, m_size.getSize ());
	// The list is never narrower than the control, nor than 8 × size × 0.6 + 8, which is 65.6 at
	// size 12.
	CCoord width = m_size.getWidth ();
	// Wide enough for the longest entry, measured with the menu's font.
	width = std::max (width, static_cast<CCoord> (8 * m_font.getSize () * 0.6 + 8));
	// Each entry needs its byte count × size × 0.62 + 12; ten characters at size 12 need 86.4.
	for (const auto& e : m_entries)
		width = std::max (width, e.size () * m_font.getSize () * 0.62 + 12);
	// The menu keeps this pointer so it can close the overlay or be told when the overlay is
	// destroyed.
	m_pOverlay = new COptionMenuOverlay (this, inFrame, m_pFrame->getViewSize (), width);
	m_pFrame->setModalView (m_pOverlay);
	return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

void COptionMenu::removed ()
{
	// The frame's modal view is cleared only while it is still this menu's overlay, so any other
	// modal view is left alone.
	if (m_pOverlay && m_pFrame && m_pFrame->getModalView () == m_pOverlay)
	{
		m_pFrame->setModalView (nullptr);
	}
	m_pOverlay = nullptr;
	CParamDisplay::removed ();
}

} // namespace VSTGUI
