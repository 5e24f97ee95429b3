/*
 * Packs a two-axis position into one control value and back, draws a round handle there, and turns
 * left-button drags into edits. A press opens the edit and applies its own position through
 * onMouseMoved. Moves then update the value, and the release ends the edit, as does leaving the
 * pad when that option is set.
 */
#include "ui/CXYPad.h"

#include "ui/CDrawContext.h"

#include <cmath>

namespace VSTGUI {

CXYPad::CXYPad (const CRect& size) : CParamDisplay (size) {}

float CXYPad::calculateValue (float x, float y)
{
	x = std::floor (x * 1000.f + 0.5f) * 0.001f;
	// y becomes thousandths of 0.0001, so it never carries into x. For example, x 0.25 and y 0.5
	// give 0.25005.
	y = std::floor (y * 1000.f + 0.5f) * 0.0000001f;
	return x + y;
}

void CXYPad::calculateXY (float value, float& x, float& y)
{
	x = std::floor (value * 1000.f + 0.5f) * 0.001f;
	// From 0.25005, x rounds back to 0.25. The remainder times 1e7 rounds to 500, so y is 0.5.
	y = std::floor ((value - x) * 10000000.f + 0.5f) * 0.001f;
}

void CXYPad::boundValues (float& x, float& y)
{
	x = std::fmin (std::fmax (x, 0.f), 1.f);
	y = std::fmin (std::fmax (y, 0.f), 1.f);
}

void CXYPad::drawHandle (CDrawContext* context, float x, float y)
{
	CCoord r = m_roundRectRadius;
	// The handle is an r by r circle. Scaling by the width minus r keeps it inside the pad.
	CCoord left = m_size.left + x * (m_size.getWidth () - r);
	CCoord top = m_size.top + y * (m_size.getHeight () - r);
	context->setFillColor (m_fontColor);
	context->setAntialias (true);
	context->drawEllipse (CRect (left, top, left + r, top + r), kDrawFilled);
}

void CXYPad::draw (CDrawContext* context)
{
	drawBack (context);
	float x, y;
	calculateXY (m_value, x, y);
	drawHandle (context, x, y);
	setDirty (false);
}

CMouseEventResult CXYPad::onMouseDown (CPoint& where, const CButtonState& buttons)
{
	if (buttons.getButtonState () != kLButton)
		return kMouseEventNotHandled;
	CCoord r = m_roundRectRadius;
	m_mouseStartValue = CPoint (where.x - m_size.left - r / 2, where.y - m_size.top - r / 2);
	// This must come before onMouseMoved, which ignores moves while no edit is open.
	beginEdit ();
	return onMouseMoved (where, buttons);
}

void CXYPad::padPosition (const CPoint& where, float& x, float& y) const
{
	CCoord r = m_roundRectRadius;
	x = static_cast<float> ((where.x - m_size.left - r / 2) / (m_size.getWidth () - r));
	y = static_cast<float> ((where.y - m_size.top - r / 2) / (m_size.getHeight () - r));
}

CMouseEventResult CXYPad::onMouseMoved (CPoint& where, const CButtonState& buttons)
{
	if (buttons.getButtonState () != kLButton || !isEditing ())
		return kMouseEventNotHandled;
	if (m_bStopTrackingOnMouseExit && !hitTest (where))
	{
		endEdit ();
		// The container drops its capture on this result, so the release never reaches the pad.
		// The edit therefore ends here.
		return kMouseMoveEventHandledButDontNeedMoreEvents;
	}
	float x = 0, y = 0;
	padPosition (where, x, y);
	boundValues (x, y);
	setValue (calculateValue (x, y));
	if (isDirty ())
	{
		valueChanged ();
		invalid ();
	}
	m_lastMouseValue = where;
	return kMouseEventHandled;
}

CMouseEventResult CXYPad::onMouseUp (CPoint&, const CButtonState&)
{
	if (isEditing ())
		endEdit ();
	return kMouseEventHandled;
}

} // namespace VSTGUI
