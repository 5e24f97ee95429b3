#pragma once

#include "ui/CParamDisplay.h"

namespace VSTGUI {

// A two-axis pad; its one value packs x and y (three decimals each).
class CXYPad : public CParamDisplay
{
public:
	explicit CXYPad (const CRect& size);

	static float calculateValue (float x, float y);
	static void calculateXY (float value, float& x, float& y);
	static void boundValues (float& x, float& y);

	void setStopTrackingOnMouseExit (bool b) { m_bStopTrackingOnMouseExit = b; }
	bool getStopTrackingOnMouseExit () const { return m_bStopTrackingOnMouseExit; }

	void draw (CDrawContext* context) override;
	CMouseEventResult onMouseDown (CPoint& where, const CButtonState& buttons) override;
	CMouseEventResult onMouseMoved (CPoint& where, const CButtonState& buttons) override;
	CMouseEventResult onMouseUp (CPoint& where, const CButtonState& buttons) override;

protected:
	// The mouse position in pad units (0..1 inside the rounded corners), not yet bounded.
	void padPosition (const CPoint& where, float& x, float& y) const;

	// Draws the handle for (x, y) in 0..1, y growing downwards.
	void drawHandle (CDrawContext* context, float x, float y);

	bool m_bStopTrackingOnMouseExit {false};
	CPoint m_mouseStartValue;
	CPoint m_lastMouseValue;
};

} // namespace VSTGUI
