/*
 * Draws a level meter either as an LED strip, cropping an "on" and an "off" bitmap at a split
 * point, or as an analog needle taken from a vertical strip of sub-images. After the base's
 * bounceValue, the shown value may fall by at most m_decreaseValue per drawing and then passes
 * through m_Detector. The previous result is kept in m_fMeterOldValue between drawings.
 * m_bInverted reverses the direction of fill or needle.
 */
#include "editor/CVuMeterEx.h"

#include "ui/CDrawContext.h"

#include <algorithm>
#include <cmath>

namespace Ferrowind::Editor {

using namespace VSTGUI;

CVuMeterEx::CVuMeterEx (const CRect& size, SharedBitmap onBitmap, SharedBitmap offBitmap,
                        int32_t nbLed, bool inverted, bool analog, int32_t style)
: CVuMeter (size, std::move (onBitmap), std::move (offBitmap), nbLed, style),
  m_bInverted (inverted), m_bAnalog (analog)
{}

CVuMeterEx::~CVuMeterEx () = default;

void CVuMeterEx::draw (CDrawContext* context)
{
	if (m_bAnalog)
		drawAnalog (context);
	else
		drawLed (context);
}

void CVuMeterEx::drawLed (CDrawContext* context)
{
	if (!m_pOnBitmap || m_nbLed < 1)
		return;
	bounceValue ();
	float v;
	// With exactly two LEDs the meter is an on/off lamp at 0.5, skipping the falloff and the
	// detector.
	if (m_nbLed == 2)
		v = m_value >= 0.5f ? 1.f : 0.f;
	else
	{
		// Falloff: with old value 0.8, decrease 0.1 and a new input of 0.3, the meter shows 0.7.
		float newValue = std::max (m_value, m_fMeterOldValue - m_decreaseValue);
		m_fMeterOldValue = newValue;
		v = m_Detector.detect (newValue);
	}
	bool horizontal = (m_style & kHorizontal) != 0;
	float f;
	if (horizontal)
		f = m_bInverted ? m_vmax - v : m_vmin + v;
	else
		f = m_bInverted ? v : m_vmax - v;
	auto n = static_cast<float> (m_nbLed);
	// The fill is rounded to whole LEDs, then to pixels: 10 LEDs and f = 0.46 give q = 5, and a
	// 200-pixel bitmap gives t = 100.
	auto q = static_cast<int32_t> (n * f + 0.5f);
	float s =
	    static_cast<float> (horizontal ? m_pOnBitmap->getWidth () : m_pOnBitmap->getHeight ());
	auto t = static_cast<int32_t> (static_cast<float> (q) / n * s + 0.5f);
	if (t < 1)
		t = 0;
	CRect on = m_size, off = m_size;
	CPoint onOffset, offOffset;
	// Each branch moves the bitmap offset by t as it crops, so both parts read the same pixels as
	// the full image would.
	if (horizontal && !m_bInverted)
	{
		offOffset.x = t;
		off.left += t;
		on.right = on.left + t;
	}
	else if (horizontal)
	{
		onOffset.x = t;
		on.left += t;
		off.right = off.left + t;
	}
	else if (!m_bInverted)
	{
		onOffset.y = t;
		on.top += t;
		off.bottom = off.top + t;
	}
	else
	{
		offOffset.y = t;
		off.top += t;
		on.bottom = on.top + t;
	}
	if (m_pOffBitmap && !off.isEmpty ())
		context->drawBitmap (*m_pOffBitmap, off, offOffset, 1.f);
	if (!on.isEmpty ())
		context->drawBitmap (*m_pOnBitmap, on, onOffset, 1.f);
	setDirty (false);
}

void CVuMeterEx::drawAnalog (CDrawContext* context)
{
	bounceValue ();
	float newValue = std::max (m_value, m_fMeterOldValue - m_decreaseValue);
	m_fMeterOldValue = newValue;
	float v = m_Detector.detect (newValue);
	CBitmap* image = m_pOnBitmap.get ();
	// A view that takes no mouse input draws the disabled background in place of the needle strip.
	if (getDisabledBackground () && !getMouseEnabled ())
		image = getDisabledBackground ();
	if (!image)
		return;
	CPoint offset;
	const double h = m_dImageHeight;
	const double m = m_dImageCount;
	// Sub-images under a pixel or too large to count in would divide by zero or overflow.
	const bool geometry = h >= 1 && h <= 1e9 && m >= 1 && m <= 1e9 && std::isfinite (m_dZeroPoint);
	if (m_value >= 0 && geometry)
	{
		double p = v;
		if (m_bInverted)
			p = (m_dZeroPoint / m) - v * (m_dZeroPoint / m);
		// For v = 0.5, 80 images of 65 pixels: floor(0.5 * 79 * 65) = 2567, then 2567 - 2567 % 65
		// = 2535, the top of image 39.
		const double pix = std::floor (p * (m - 1) * h);
		// This bound keeps the cast to int64_t within range.
		if (pix >= 0 && pix <= 1e18)
		{
			const auto ipix = static_cast<int64_t> (pix);
			offset.y = static_cast<double> (ipix - ipix % static_cast<int64_t> (h));
		}
	}
	context->drawBitmap (*image, m_size, offset, 1.f);
	setDirty (false);
}

} // namespace Ferrowind::Editor
