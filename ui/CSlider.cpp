/*
 * Maps the slider's normalized value to a handle position along the track, and maps mouse
 * positions back to values. travel gives the number of pixels the handle can move, and both
 * getHandleRect and valueAt scale by it. Mouse down records the start point, the start value and
 * the grab offset, then calls beginEdit. Mouse moves turn pointer motion into a value, either in
 * absolute or in relative terms, and mouse up calls endEdit.
 */
#include "ui/CSlider.h"

#include "ui/CDrawContext.h"

namespace VSTGUI {

CSlider::CSlider (const CRect& size, IControlListener* listener, int32_t tag, SharedBitmap handle,
                  SharedBitmap background, int32_t style)
: CControl (size, listener, tag, std::move (background)), m_pHandle (std::move (handle)),
  m_style (style)
{}

CCoord CSlider::handleLength () const
{
	if (!m_pHandle)
		return 0;
	return isVertical () ? m_pHandle->getHeight () : m_pHandle->getWidth ();
}

CCoord CSlider::travel () const
{
	// m_offsetHandle shortens the track at both ends, so the usable length loses twice the offset.
	CCoord length =
	    isVertical () ? getHeight () - 2 * m_offsetHandle.y : getWidth () - 2 * m_offsetHandle.x;
	CCoord t = length - handleLength ();
	// Clamped so that a handle longer than the track gives zero travel rather than a negative one.
	return t > 0 ? t : 0;
}

CRect CSlider::getHandleRect () const
{
	float v = getValueNormalized ();
	CCoord w = m_pHandle ? m_pHandle->getWidth () : 0;
	CCoord h = m_pHandle ? m_pHandle->getHeight () : 0;
	CRect r;
	if (isVertical ())
	{
		// Screen y grows downward, so an unreversed vertical slider puts value 1 at the top. With
		// a height of 100, a 20-pixel handle and v = 0.25, travel is 80 and the handle top sits
		// 0.75*80 = 60 below the track start.
		CCoord pos = isReversed () ? v * travel () : (1.f - v) * travel ();
		r = CRect (CPoint (m_size.left + m_offsetHandle.x, m_size.top + m_offsetHandle.y + pos),
		           CPoint (w, h));
	}
	else
	{
		CCoord pos = isReversed () ? (1.f - v) * travel () : v * travel ();
		r = CRect (CPoint (m_size.left + m_offsetHandle.x + pos, m_size.top + m_offsetHandle.y),
		           CPoint (w, h));
	}
	return r;
}

void CSlider::draw (CDrawContext* context)
{
	if (m_pBackground)
		context->drawBitmap (*m_pBackground, m_size, m_offset);
	if (m_pHandle)
		context->drawBitmap (*m_pHandle, getHandleRect ());
	setDirty (false);
}

float CSlider::valueAt (const CPoint& where) const
{
	CCoord t = travel ();
	// With no room to move, the current value is kept, which also avoids dividing by zero.
	if (t <= 0)
		return m_value;
	// The grab offset is subtracted so the handle keeps the same part under the pointer. For
	// example, a click 70 below the track start with grab offset 10 gives pos 60.
	CCoord pos = isVertical () ? where.y - m_size.top - m_offsetHandle.y - m_grabOffset
	                           : where.x - m_size.left - m_offsetHandle.x - m_grabOffset;
	double v = pos / t;
	// Vertical and reversed each flip the direction, and both together cancel out. In the vertical
	// example, 60/80 = 0.75 becomes 0.25.
	if (isVertical () != isReversed ())
		v = 1.0 - v;
	return static_cast<float> (m_vmin + v * getRange ());
}

CMouseEventResult CSlider::onMouseDown (CPoint& where, const CButtonState& buttons)
{
	if (!buttons.isLeftButton ())
		return kMouseEventNotHandled;
	// A click that checkDefaultValue handles starts no drag at all.
	if (checkDefaultValue (buttons))
		return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
	m_firstPoint = where;
	m_entryValue = m_value;
	CRect handle = getHandleRect ();
	// In touch mode, a click that misses the handle is accepted but does not start a drag.
	if (m_mode == kTouchMode && !handle.pointInside (where))
		return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
	if (m_mode == kFreeClickMode || !handle.pointInside (where))
		m_grabOffset = handleLength () / 2;
	else
		m_grabOffset = isVertical () ? where.y - handle.top : where.x - handle.left;
	// onMouseMoved ignores moves unless isEditing() is true, so beginEdit has to come before the
	// first move.
	beginEdit ();
	if (m_mode == kFreeClickMode)
		return onMouseMoved (where, buttons);
	return kMouseEventHandled;
}

CMouseEventResult CSlider::onMouseMoved (CPoint& where, const CButtonState& buttons)
{
	if (!buttons.isLeftButton () || !isEditing ())
		return kMouseEventNotHandled;
	float value = m_value;
	// Shift forces the relative drag in any mode. The value then changes by the pointer distance
	// from the press point, not by the pointer's absolute position.
	if (m_mode == kRelativeTouchMode || (buttons & kShift))
	{
		CCoord t = travel ();
		// Upward motion has to raise a vertical slider, and y shrinks upward, so the difference is
		// taken as first minus current.
		CCoord diff = isVertical () ? m_firstPoint.y - where.y : where.x - m_firstPoint.x;
		if (isReversed ())
			diff = -diff;
		float scale = (buttons & kShift) ? m_zoomFactor : 1.f;
		if (t > 0)
			value = static_cast<float> (m_entryValue + diff / t * getRange () / scale);
	}
	else
		value = valueAt (where);
	// Values beyond the ends are left to applyUserValue.
	applyUserValue (value, false);
	return kMouseEventHandled;
}

CMouseEventResult CSlider::onMouseUp (CPoint&, const CButtonState&)
{
	// Edits are ended on any button release, with no check of which button.
	endEdit ();
	return kMouseEventHandled;
}

bool CSlider::onWheel (const CPoint&, float distance, const CButtonState& buttons)
{
	applyUserValue (
	    m_value + distance * m_wheelInc * getRange () * ((buttons & kShift) ? 0.1f : 1.f), true);
	return true;
}

} // namespace VSTGUI
