/*
 * Runs a film-strip knob. draw shows the frame getFrameIndex picks for the current value. The
 * mouse methods turn drags into values in one of three modes, chosen at mouse-down from the
 * frame's knob mode. In circular mode the pointer's angle is the value, in relative circular mode
 * angle changes move the value, and otherwise horizontal and vertical travel are added.
 * onMouseDown must start the edit, because onMouseMoved ignores moves when no edit is open, and
 * onMouseUp ends it.
 */
#include "ui/CAnimKnob.h"

#include "ui/CDrawContext.h"
#include "ui/CFrame.h"

#include <cmath>

namespace VSTGUI {

CAnimKnob::CAnimKnob (const CRect& size, IControlListener* listener, int32_t tag,
                      SharedBitmap background, int32_t subPixmaps, CCoord heightOfOneImage)
: CControl (size, listener, tag, std::move (background)), m_subPixmaps (subPixmaps),
  m_heightOfOneImage (heightOfOneImage)
{}

int32_t CAnimKnob::getFrameIndex () const
{
	// The strip's sizes come from a description file: a frame under one pixel high would make
	// the division below one by zero.
	if (!(m_value >= 0.f) || !(m_heightOfOneImage >= 1.0 && m_heightOfOneImage <= 2147483647.0) ||
	    m_subPixmaps <= 0)
		return 0;
	double strip = m_heightOfOneImage * (m_subPixmaps - 1);
	double v = m_bInverseBitmap ? 1.0 - getValueNormalized () : getValueNormalized ();
	// For example, 5 frames 40 pixels high and a normalized value of 0.6 give a strip of 160, y =
	// 96, snapped down to 80, which is frame 2.
	double y = std::floor (v * strip);
	if (!(y >= 0.0 && y <= 2147483647.0))
		return 0;
	auto iy = static_cast<int32_t> (y);
	iy -= iy % static_cast<int32_t> (m_heightOfOneImage);
	return iy / static_cast<int32_t> (m_heightOfOneImage);
}

void CAnimKnob::draw (CDrawContext* context)
{
	if (m_pBackground)
	{
		CPoint where (0, getFrameIndex () * m_heightOfOneImage);
		context->drawBitmap (*m_pBackground, m_size, where);
	}
	setDirty (false);
}

float CAnimKnob::valueFromAngle (const CPoint& where) const
{
	CPoint c = m_size.getCenter ();
	// Screen y grows downward, so atan2 here measures clockwise from the positive x axis.
	double angle = std::atan2 (where.y - c.y, where.x - c.x) * 180.0 / M_PI; // clockwise on screen
	double rel = angle - m_startAngle;
	while (rel < 0)
		rel += 360;
	while (rel >= 360)
		rel -= 360;
	// A pointer in the dead zone snaps to the nearer end. With start 135 and range 270, an angle
	// of 80 gives rel 305 and the maximum, while an angle of 100 gives rel 325 and the minimum.
	if (rel > m_rangeAngle)
		rel = (rel - m_rangeAngle < 360 - rel) ? m_rangeAngle : 0;
	return static_cast<float> (m_vmin + rel / m_rangeAngle * getRange ());
}

CMouseEventResult CAnimKnob::onMouseDown (CPoint& where, const CButtonState& buttons)
{
	if (!buttons.isLeftButton ())
		return kMouseEventNotHandled;
	// When checkDefaultValue handles the click, no edit is opened and no move or up events are
	// asked for.
	if (checkDefaultValue (buttons))
		return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
	m_mode = m_pFrame ? m_pFrame->getKnobMode () : kLinearMode;
	m_firstPoint = where;
	// The linear and relative modes measure from these values, taken at the press.
	m_entryValue = m_value;
	m_lastAngleValue = valueFromAngle (where);
	beginEdit ();
	// In circular mode the value jumps to the pointer at once instead of waiting for the first
	// move.
	if (m_mode == kCircularMode)
		return onMouseMoved (where, buttons);
	return kMouseEventHandled;
}

CMouseEventResult CAnimKnob::onMouseMoved (CPoint& where, const CButtonState& buttons)
{
	if (!buttons.isLeftButton () || !isEditing ())
		return kMouseEventNotHandled;
	float newValue = m_value;
	if (m_mode == kCircularMode)
		newValue = valueFromAngle (where);
	else if (m_mode == kRelativCircularMode)
	{
		float angleValue = valueFromAngle (where);
		float delta = angleValue - m_lastAngleValue;
		// A jump of half the range or more means the pointer crossed the dead zone; that move is
		// dropped, but the angle is still recorded.
		if (std::fabs (delta) < getRange () / 2) // not across the gap at the bottom
			newValue = m_value + delta;
		m_lastAngleValue = angleValue;
	}
	else
	{
		// Moving up or right raises the value. Without Shift, 200 pixels cover the whole range;
		// with Shift and the default zoom of 1.5, they need 300 pixels.
		double diff = (m_firstPoint.y - where.y) + (where.x - m_firstPoint.x);
		double range = kLinearRange;
		if (buttons & kShift)
			range *= m_zoomFactor;
		newValue = static_cast<float> (m_entryValue + diff * getRange () / range);
	}
	applyUserValue (newValue, false);
	return kMouseEventHandled;
}

CMouseEventResult CAnimKnob::onMouseUp (CPoint&, const CButtonState&)
{
	endEdit ();
	return kMouseEventHandled;
}

bool CAnimKnob::onWheel (const CPoint&, float distance, const CButtonState& buttons)
{
	// m_wheelInc is a fraction of the range per wheel unit, and Shift cuts the step to a tenth.
	float inc = m_wheelInc * getRange ();
	if (buttons & kShift)
		inc *= 0.1f;
	applyUserValue (m_value + distance * inc, true);
	return true;
}

} // namespace VSTGUI
