/*
 * A right-click menu that picks the Processor's live playing quality. It lists two entries and is
 * its own listener. A right click marks the current quality and opens an overlay at the pointer,
 * and the chosen index goes back through valueChanged to chooseLiveQuality.
 */
#include "editor/CQualityMenu.h"

#include "host/Processor.h"

#include "ui/CFrame.h"
#include "ui/COptionMenuOverlay.h"

#include <algorithm>

namespace Ferrowind::Editor {

using namespace VSTGUI;

CQualityMenu::CQualityMenu (const CRect& size, Rave2RAV3::Processor& processor)
: COptionMenu (size, nullptr, -1), m_Processor (processor)
{
	m_pListener = this;
	for (const char* entry : kEntries)
		addEntry (entry);
}

CMouseEventResult CQualityMenu::onMouseDown (CPoint& where, const CButtonState& buttons)
{
	// Other clicks are not handled, so they reach the views below. Without a frame there is
	// nowhere to show the overlay.
	if (!(buttons.getButtonState () & kRButton) || !m_pFrame)
		return kMouseEventNotHandled;
	setValue (m_Processor.liveQuality () == Engine::kQualityAntiAliased ? 1.0f : 0.0f);
	// Opens at the pointer, as context menus do.
	const CPoint at = localToFrame (where);
	CCoord width = 0;
	// Example: 37 characters at font size 12 give 37·12·0.62+12 ≈ 287.
	for (const auto& e : m_entries)
		width = std::max (width, e.size () * m_font.getSize () * 0.62 + 12);
	m_pOverlay =
	    new COptionMenuOverlay (this, CRect (at, CPoint (1, 0)), m_pFrame->getViewSize (), width);
	m_pFrame->setModalView (m_pOverlay);
	return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

void CQualityMenu::valueChanged (CControl*)
{
	// Entry 1 chooses anti-aliased; any other index chooses as specified.
	m_Processor.chooseLiveQuality (getCurrentIndex () == 1 ? Engine::kQualityAntiAliased
	                                                       : Engine::kQualityAsSpecified);
}

} // namespace Ferrowind::Editor
