#pragma once

#include "ui/CView.h"

namespace VSTGUI {

class COptionMenu;

// The open entry list of an option menu, a modal view of the frame.
class COptionMenuOverlay : public CView
{
public:
	static constexpr CCoord kEntryHeight = 16;

	// Places the list below the menu, or above it when it would leave the frame.
	COptionMenuOverlay (COptionMenu* menu, const CRect& menuRectInFrame, const CRect& frameRect,
	                    CCoord width);
	~COptionMenuOverlay () override;

	// Rectangle of entry index in frame coordinates.
	CRect getEntryRect (int32_t index) const;
	int32_t entryAt (const CPoint& where) const;

	void draw (CDrawContext* context) override;
	CMouseEventResult onMouseDown (CPoint& where, const CButtonState& buttons) override;
	CMouseEventResult onMouseMoved (CPoint& where, const CButtonState& buttons) override;
	CMouseEventResult onMouseUp (CPoint& where, const CButtonState& buttons) override;

private:
	COptionMenu* m_pMenu;
	int32_t m_hover {-1};
};

} // namespace VSTGUI
