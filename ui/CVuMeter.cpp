/*
 * Draws the meter by splitting its rectangle where the value points. The lit part comes from the
 * on bitmap and the rest from the off bitmap, and a falling value decays step by step.
 */
#include "ui/CVuMeter.h"

#include "ui/CDrawContext.h"

#include <algorithm>
#include <cmath>

namespace VSTGUI {

CVuMeter::CVuMeter (const CRect& size, SharedBitmap onBitmap, SharedBitmap offBitmap, int32_t nbLed,
                    int32_t style)
: CControl (size), m_pOnBitmap (std::move (onBitmap)), m_pOffBitmap (std::move (offBitmap)),
  m_nbLed (nbLed), m_style (style), m_rectOn (size), m_rectOff (size)
{
	// With the mouse disabled, containers skip this view for clicks and wheel.
	setMouseEnabled (false);
}

void CVuMeter::setViewSize (const CRect& rect, bool invalidate)
{
	CControl::setViewSize (rect, invalidate);
	m_rectOn = rect;
	m_rectOff = rect;
}

void CVuMeter::draw (CDrawContext* context)
{
	// A LED count from a description file may be anything.
	if (!m_pOnBitmap || m_nbLed < 1)
		return;
	bounceValue ();
	// A rise shows at once, but a fall is limited to m_decreaseValue per draw. An old value of
	// 0.8, a value of 0.2 and a step of 0.1 give 0.7.
	float newValue = std::max (m_value, m_fMeterOldValue - m_decreaseValue);
	m_fMeterOldValue = newValue;
	CRect on = m_size, off = m_size;
	CPoint pointOn, pointOff;
	if (m_style & kHorizontal)
	{
		auto t = static_cast<int32_t> (m_nbLed * (m_vmin + newValue) + 0.5f);
		auto px = static_cast<CCoord> (static_cast<int32_t> (t * m_size.getWidth () / m_nbLed));
		pointOff.x = px;
		off.left += px;
		on.right = on.left + px;
	}
	else
	{
		// With m_vmax 1, a value of 0.3, 10 LEDs and a height of 100, t is 7 and px is 70, so the
		// lower 30 pixels are lit.
		auto t = static_cast<int32_t> (m_nbLed * (m_vmax - newValue) + 0.5f);
		auto px = static_cast<CCoord> (static_cast<int32_t> (t * m_size.getHeight () / m_nbLed));
		pointOn.y = px;
		on.top += px;
		off.bottom = off.top + px;
	}
	if (m_pOffBitmap && !off.isEmpty ())
		context->drawBitmap (*m_pOffBitmap, off, pointOff);
	if (!on.isEmpty ())
		context->drawBitmap (*m_pOnBitmap, on, pointOn);
	setDirty (false);
}

} // namespace VSTGUI
