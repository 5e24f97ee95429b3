#pragma once

#include "ui/CXYPad.h"

namespace Ferrowind::Editor {

// A two-axis pad: a free track pad, or a joystick whose handle stays inside a diamond.
// Towards its listener y grows upwards (top edge 1); inside the view it grows downwards.
class CXYPadEx : public VSTGUI::CXYPad
{
public:
	explicit CXYPadEx (const VSTGUI::CRect& size);

	void draw (VSTGUI::CDrawContext* context) override;
	VSTGUI::CMouseEventResult onMouseDown (VSTGUI::CPoint& where,
	                                       const VSTGUI::CButtonState& buttons) override;
	VSTGUI::CMouseEventResult onMouseUp (VSTGUI::CPoint& where,
	                                     const VSTGUI::CButtonState& buttons) override;
	VSTGUI::CMouseEventResult onMouseMoved (VSTGUI::CPoint& where,
	                                        const VSTGUI::CButtonState& buttons) override;
	void setValue (float value) override;

	// Even-odd crossing test against the diamond (unit coordinates, y downwards).
	bool insideDiamond (float x, float y) const;

	bool m_bTracking {false};
	bool m_bJoystick {false};
	float m_fDiamondX[4] {0, 0.5f, 1, 0.5f};
	float m_fDiamondY[4] {0.5f, 0, 0.5f, 1};
	float m_fLastX {0};
	float m_fLastY {0};

private:
	void report (float x, float y);
};

} // namespace Ferrowind::Editor
