/*
 * Declares the text-display control. Its style bits and colour, font and geometry settings are
 * plain fields that drawBack and drawPlatformText read at the next draw. The setters only store
 * the value and do not mark the view dirty. Subclasses change what is shown by overriding
 * getDisplayText.
 */
#pragma once

#include "ui/CColor.h"
#include "ui/CControl.h"
#include "ui/CDrawContext.h"
#include "ui/CFontDesc.h"

#include <string>

namespace VSTGUI {

// A control that shows text over an optional background, frame and bitmap.
class CParamDisplay : public CControl
{
public:
	// These are bit flags that may be combined with |. drawBack and drawPlatformText test each bit
	// on its own, and the values in between are not used here.
	enum Style : int32_t
	{
		k3DIn = 1 << 0,
		k3DOut = 1 << 1,
		// The shadow is drawn in m_shadowColor, one pixel down and right of the text.
		kShadowText = 1 << 2,
		// Hides the text only; the back, frame and bitmap are still drawn.
		kNoTextStyle = 1 << 11,
		kNoDrawStyle = 1 << 12,
		kNoFrame = 1 << 14,
		// The frame and fill use m_roundRectRadius for rounded corners.
		kRoundRectStyle = 1 << 15,
	};

	CParamDisplay (const CRect& size, SharedBitmap background = nullptr, int32_t style = 0);

	void setFont (const CFontDesc& font) { m_font = font; }
	const CFontDesc& getFont () const { return m_font; }
	void setFontColor (const CColor& c) { m_fontColor = c; }
	const CColor& getFontColor () const { return m_fontColor; }
	void setBackColor (const CColor& c) { m_backColor = c; }
	const CColor& getBackColor () const { return m_backColor; }
	void setFrameColor (const CColor& c) { m_frameColor = c; }
	const CColor& getFrameColor () const { return m_frameColor; }
	void setShadowColor (const CColor& c) { m_shadowColor = c; }
	void setHoriAlign (CHoriTxtAlign a) { m_horiAlign = a; }
	CHoriTxtAlign getHoriAlign () const { return m_horiAlign; }
	void setStyle (int32_t style) { m_style = style; }
	int32_t getStyle () const { return m_style; }
	void setFrameWidth (CCoord w) { m_frameWidth = w; }
	CCoord getFrameWidth () const { return m_frameWidth; }
	void setRoundRectRadius (CCoord r) { m_roundRectRadius = r; }
	CCoord getRoundRectRadius () const { return m_roundRectRadius; }
	void setTextInset (const CPoint& p) { m_textInset = p; }
	void setAntialias (bool a) { m_antialias = a; }
	void setPrecision (int32_t p) { m_precision = p; }
	int32_t getPrecision () const { return m_precision; }

	void draw (CDrawContext* context) override;

protected:
	// Back colour, frame and background bitmap, as the style says.
	void drawBack (CDrawContext* context);
	// Draws nothing for empty text. Otherwise the text is drawn inside m_size inset by
	// m_textInset, in a font shrunk as needed to fit that width.
	void drawPlatformText (CDrawContext* context, const std::string& text);
	// Leaves the context's font set to the last size tried.
	CFontDesc fittedFont (CDrawContext* context, const std::string& text, CCoord width) const;
	// Returns m_value formatted with m_precision decimals unless a subclass overrides it.
	virtual std::string getDisplayText () const;

	CFontDesc m_font {"Sans", 12};
	CColor m_fontColor {kWhiteCColor};
	CColor m_backColor {kBlackCColor};
	CColor m_frameColor {kBlackCColor};
	CColor m_shadowColor {kRedCColor};
	CHoriTxtAlign m_horiAlign {kCenterText};
	// Style bits from the Style enum, taken from the constructor or from setStyle.
	int32_t m_style;
	// Stroke width of the frame; half of it is also the inset applied to the frame rectangle.
	CCoord m_frameWidth {1};
	CCoord m_roundRectRadius {6};
	// Amount taken off each side of m_size horizontally (x) and vertically (y) to make the text
	// box.
	CPoint m_textInset;
	bool m_antialias {true};
	// Number of digits after the decimal point in the default display text.
	int32_t m_precision {2};
};

} // namespace VSTGUI
