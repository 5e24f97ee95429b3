#pragma once

#include "ui/COptionMenu.h"
#include "ui/IControlListener.h"

namespace Rave2RAV3 {
class Processor;
}

namespace Ferrowind::Editor {

// The panel's right-click menu: the sound quality for live playing, the current one marked.
// An invisible view over the whole panel that takes right clicks only; every other click goes
// on to the views below.
class CQualityMenu : public VSTGUI::COptionMenu, public VSTGUI::IControlListener
{
public:
	static constexpr const char* kEntries[] = {"Live playing: as specified",
	                                           "Live playing: anti-aliased (more CPU)"};

	CQualityMenu (const VSTGUI::CRect& size, Rave2RAV3::Processor& processor);

	void draw (VSTGUI::CDrawContext*) override { setDirty (false); }
	VSTGUI::CMouseEventResult onMouseDown (VSTGUI::CPoint& where,
	                                       const VSTGUI::CButtonState& buttons) override;
	void valueChanged (VSTGUI::CControl* control) override;

private:
	Rave2RAV3::Processor& m_Processor;
};

} // namespace Ferrowind::Editor
