/*
 * Declares a momentary button whose background bitmap stacks a released and a pressed image
 * vertically; the mouse handlers track the press.
 */
#pragma once

#include "ui/CControl.h"

namespace VSTGUI {

// A momentary button: maximum while pressed, minimum when released.
class CKickButton : public CControl
{
public:
	CKickButton (const CRect& size, IControlListener* listener, int32_t tag,
	             SharedBitmap background, const CPoint& offset = CPoint (0, 0));

	void setHeightOfOneImage (CCoord h) { m_heightOfOneImage = h; }
	CCoord getHeightOfOneImage () const { return m_heightOfOneImage; }

	void draw (CDrawContext* context) override;
	CMouseEventResult onMouseDown (CPoint& where, const CButtonState& buttons) override;
	CMouseEventResult onMouseMoved (CPoint& where, const CButtonState& buttons) override;
	CMouseEventResult onMouseUp (CPoint& where, const CButtonState& buttons) override;

protected:
	// Vertical distance from the released image to the pressed one; the constructor sets it to the
	// view's height.
	CCoord m_heightOfOneImage;
	float m_fEntryState {0};
};

} // namespace VSTGUI
