#pragma once

#include "editor/CMeterDetector.h"

#include "ui/CVuMeter.h"

namespace Ferrowind::Editor {

// LED-strip or analog-needle meter whose value passes through its own envelope detector
// on every drawing; normal or inverted.
class CVuMeterEx : public VSTGUI::CVuMeter
{
public:
	CVuMeterEx (const VSTGUI::CRect& size, VSTGUI::SharedBitmap onBitmap,
	            VSTGUI::SharedBitmap offBitmap, int32_t nbLed, bool inverted, bool analog,
	            int32_t style);
	~CVuMeterEx () override;

	void draw (VSTGUI::CDrawContext* context) override;

	bool m_bInverted;
	bool m_bAnalog;
	double m_dZeroPoint {52};
	double m_dImageHeight {65};
	double m_dImageCount {80};
	CMeterDetector m_Detector;

private:
	void drawLed (VSTGUI::CDrawContext* context);
	void drawAnalog (VSTGUI::CDrawContext* context);
};

} // namespace Ferrowind::Editor
