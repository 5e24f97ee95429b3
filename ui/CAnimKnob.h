#pragma once

#include "ui/CControl.h"
#include "ui/VSTGUIEditorInterface.h"

namespace VSTGUI {

// A knob drawn from a film strip of square frames stacked vertically.
class CAnimKnob : public CControl
{
public:
	CAnimKnob (const CRect& size, IControlListener* listener, int32_t tag, SharedBitmap background,
	           int32_t subPixmaps = 0, CCoord heightOfOneImage = 0);

	void setNumSubPixmaps (int32_t n) { m_subPixmaps = n; }
	int32_t getNumSubPixmaps () const { return m_subPixmaps; }
	void setHeightOfOneImage (CCoord h) { m_heightOfOneImage = h; }
	CCoord getHeightOfOneImage () const { return m_heightOfOneImage; }
	void setInverseBitmap (bool b) { m_bInverseBitmap = b; }
	// Angles in degrees, clockwise on screen from the positive x axis.
	void setStartAngle (float degrees) { m_startAngle = degrees; }
	void setRangeAngle (float degrees) { m_rangeAngle = degrees; }
	void setZoomFactor (float f) { m_zoomFactor = f; }

	// The film-strip frame the current value shows.
	int32_t getFrameIndex () const;

	void draw (CDrawContext* context) override;
	CMouseEventResult onMouseDown (CPoint& where, const CButtonState& buttons) override;
	CMouseEventResult onMouseMoved (CPoint& where, const CButtonState& buttons) override;
	CMouseEventResult onMouseUp (CPoint& where, const CButtonState& buttons) override;
	bool onWheel (const CPoint& where, float distance, const CButtonState& buttons) override;

	// Pixels of vertical travel for the whole range in linear mode.
	static constexpr CCoord kLinearRange = 200;

private:
	float valueFromAngle (const CPoint& where) const;

	int32_t m_subPixmaps;
	CCoord m_heightOfOneImage;
	bool m_bInverseBitmap {false};
	float m_startAngle {135};
	float m_rangeAngle {270};
	float m_zoomFactor {1.5f};
	int32_t m_mode {kLinearMode};
	CPoint m_firstPoint;
	float m_entryValue {0};
	float m_lastAngleValue {0};
};

} // namespace VSTGUI
