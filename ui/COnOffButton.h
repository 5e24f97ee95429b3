#pragma once

#include "ui/CControl.h"

namespace VSTGUI {

// A two-state switch drawn from a two-frame bitmap (off on top, on below).
class COnOffButton : public CControl
{
public:
	COnOffButton (const CRect& size, IControlListener* listener = nullptr, int32_t tag = -1,
	              SharedBitmap background = nullptr);

	void draw (CDrawContext* context) override;
	CMouseEventResult onMouseDown (CPoint& where, const CButtonState& buttons) override;
};

} // namespace VSTGUI
