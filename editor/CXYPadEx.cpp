/*
 * Two-axis pad whose x and y are packed into one control value by the base's calculateValue and
 * calculateXY. It draws either a filled rectangle or a diamond with cross-hairs. While the left
 * button is held, m_bTracking is set, and setValue then only stores the value, so outside updates
 * do not reposition the handle. In joystick mode, points outside the diamond are refused and the
 * last accepted point (m_fLastX, m_fLastY) is reported instead.
 */
#include "editor/CXYPadEx.h"

#include "ui/CDrawContext.h"

#include <vector>

namespace Ferrowind::Editor {

using namespace VSTGUI;

CXYPadEx::CXYPadEx (const CRect& size) : CXYPad (size) {}

bool CXYPadEx::insideDiamond (float x, float y) const
{
	bool inside = false;
	for (int i = 0, j = 3; i < 4; j = i++)
	{
		float xi = m_fDiamondX[i], yi = m_fDiamondY[i], xj = m_fDiamondX[j], yj = m_fDiamondY[j];
		// An edge whose ends straddle y flips the result when its crossing lies right of x; the
		// straddle test also keeps yj - yi nonzero. For (0.5, 0.5), only the edge from (1, 0.5) to
		// (0.5, 1) counts, crossing at x = 1, so the point is inside.
		if (((yi > y) != (yj > y)) && (x < (xj - xi) * (y - yi) / (yj - yi) + xi))
			inside = !inside;
	}
	return inside;
}

void CXYPadEx::report (float x, float y)
{
	if (!m_bTracking)
		return;
	// The listener sees the top edge as 1; the view keeps screen orientation.
	m_value = calculateValue (x, 1.f - y);
	if (isDirty ())
		valueChanged ();
	// After the listener is notified, the stored value goes back to screen orientation, which draw
	// expects.
	m_value = calculateValue (x, y);
}

CMouseEventResult CXYPadEx::onMouseDown (CPoint& where, const CButtonState& buttons)
{
	if (buttons.getButtonState () != kLButton)
		return kMouseEventNotHandled;
	CCoord r = m_roundRectRadius;
	// The start point is measured from half the handle radius inside the top-left corner.
	m_mouseStartValue = CPoint (where.x - (m_size.left + r / 2), where.y - (m_size.top + r / 2));
	m_bTracking = true;
	// The click point is applied as a move first, so the value is already set when beginEdit runs.
	onMouseMoved (where, buttons);
	if (!isEditing ())
		beginEdit ();
	return kMouseEventHandled;
}

CMouseEventResult CXYPadEx::onMouseMoved (CPoint& where, const CButtonState& buttons)
{
	if (buttons.getButtonState () != kLButton)
	{
		m_bTracking = false;
		return kMouseEventNotHandled;
	}
	// Leaving the view ends the edit and asks for no more move events.
	if (m_bStopTrackingOnMouseExit && !hitTest (where))
	{
		endEdit ();
		return kMouseMoveEventHandledButDontNeedMoreEvents;
	}
	float x = 0, y = 0;
	padPosition (where, x, y);
	if (!m_bJoystick)
	{
		boundValues (x, y);
		report (x, y);
	}
	else if (insideDiamond (x, y))
	{
		boundValues (x, y);
		m_fLastX = x;
		m_fLastY = y;
		report (x, y);
	}
	else
		report (m_fLastX, m_fLastY);
	invalid ();
	m_bTracking = true;
	m_lastMouseValue = where;
	return kMouseEventHandled;
}

CMouseEventResult CXYPadEx::onMouseUp (CPoint& where, const CButtonState& buttons)
{
	m_bTracking = false;
	return CXYPad::onMouseUp (where, buttons);
}

void CXYPadEx::setValue (float value)
{
	if (m_bTracking)
	{
		m_value = value;
		return;
	}
	float x, yUp;
	calculateXY (value, x, yUp);
	float y = 1.f - yUp;
	// Outside values arrive with y growing upwards and are flipped to screen orientation; in
	// joystick mode a point outside the diamond leaves the current value unchanged.
	if (m_bJoystick && !insideDiamond (x, y))
		return;
	if (!m_bJoystick)
		boundValues (x, y);
	m_value = calculateValue (x, y);
}

void CXYPadEx::draw (CDrawContext* context)
{
	CCoord r = m_roundRectRadius;
	float x, y;
	calculateXY (m_value, x, y);
	if (!m_bJoystick)
		drawBack (context);
	else
	{
		CPoint mid = m_size.getCenter ();
		std::vector<CPoint> diamond {{m_size.left, mid.y},
		                             {mid.x, m_size.top},
		                             {m_size.right, mid.y},
		                             {mid.x, m_size.bottom},
		                             {m_size.left, mid.y}};
		context->setLineWidth (2);
		context->setFillColor (m_backColor);
		context->setFrameColor (m_frameColor);
		context->drawPolygon (diamond, kDrawFilledAndStroked);
		context->setLineWidth (1);
		context->drawLine (CPoint (mid.x, m_size.top), CPoint (mid.x, m_size.bottom));
		context->drawLine (CPoint (m_size.left, mid.y), CPoint (m_size.right, mid.y));
	}
	// The handle's r-by-r box stays inside the view: x = 1 puts its left edge at right - r.
	CCoord left = m_size.left + x * (m_size.getWidth () - r);
	CCoord top = m_size.top + y * (m_size.getHeight () - r);
	context->setFillColor (m_fontColor);
	context->setAntialias (true);
	context->drawEllipse (CRect (left, top, left + r, top + r), kDrawFilled);
	setDirty (false);
}

} // namespace Ferrowind::Editor
