/*
 * Declares the LED meter with its two shared bitmaps, LED count, style bits and fall rate. draw
 * reads all of these each time.
 */
#pragma once

#include "ui/CControl.h"

namespace VSTGUI {

// A meter of LED strips: the lit part of the on bitmap over the off bitmap.
class CVuMeter : public CControl
{
public:
	// Bit flags. draw tests only kHorizontal, and any other value draws vertically.
	enum Style : int32_t
	{
		kHorizontal = 1 << 0,
		kVertical = 1 << 1,
	};

	CVuMeter (const CRect& size, SharedBitmap onBitmap, SharedBitmap offBitmap, int32_t nbLed,
	          int32_t style = kVertical);

	void setOnBitmap (SharedBitmap b) { m_pOnBitmap = std::move (b); }
	CBitmap* getOnBitmap () const { return m_pOnBitmap.get (); }
	void setOffBitmap (SharedBitmap b) { m_pOffBitmap = std::move (b); }
	CBitmap* getOffBitmap () const { return m_pOffBitmap.get (); }
	// A count below 1 makes draw paint nothing.
	void setNbLed (int32_t n) { m_nbLed = n; }
	int32_t getNbLed () const { return m_nbLed; }
	void setStyle (int32_t style) { m_style = style; }
	int32_t getStyle () const { return m_style; }
	void setDecreaseStepValue (float v) { m_decreaseValue = v; }
	float getDecreaseStepValue () const { return m_decreaseValue; }
	void setViewSize (const CRect& rect, bool invalidate = true) override;

	void draw (CDrawContext* context) override;

protected:
	SharedBitmap m_pOnBitmap;
	SharedBitmap m_pOffBitmap;
	int32_t m_nbLed;
	int32_t m_style;
	// The most the shown value may fall per draw.
	float m_decreaseValue {0.1f};
	// The value shown at the last draw, which is the base for the next fall.
	float m_fMeterOldValue {0};
	CRect m_rectOn;
	CRect m_rectOff;
};

} // namespace VSTGUI
