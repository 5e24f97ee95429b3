/*
 * Draws a control's value as text over a back colour, an optional frame and an optional bitmap,
 * with each part switched off by style bits. draw paints the back first and then the text, so the
 * text always lands on top. The text comes from the virtual getDisplayText, and fittedFont shrinks
 * the font when that text is wider than the inset text box.
 */
#include "ui/CParamDisplay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace VSTGUI {

CParamDisplay::CParamDisplay (const CRect& size, SharedBitmap background, int32_t style)
: CControl (size, nullptr, -1, std::move (background)), m_style (style)
{}

void CParamDisplay::drawBack (CDrawContext* context)
{
	// kNoDrawStyle skips the colour fill, the frame and the bitmap, but the text is still drawn
	// afterwards.
	if (m_style & kNoDrawStyle)
		return;
	if (!m_bTransparent)
	{
		context->setFillColor (m_backColor);
		context->setFrameColor (m_frameColor);
		context->setLineWidth (m_frameWidth);
		// Any of the three bits kNoFrame, k3DIn or k3DOut suppresses the stroked frame, and the
		// rectangle is then only filled.
		bool frame = !(m_style & (kNoFrame | k3DIn | k3DOut));
		CDrawStyle drawStyle = frame ? kDrawFilledAndStroked : kDrawFilled;
		CRect r = m_size;
		// The stroke is centred on the rectangle's edge, so insetting by half its width keeps it
		// inside m_size; a width of 2 insets each side by 1.
		if (frame)
			r.inset (m_frameWidth / 2, m_frameWidth / 2);
		if (m_style & kRoundRectStyle)
			context->drawRoundRect (r, m_roundRectRadius, drawStyle);
		else
			context->drawRect (r, drawStyle);
	}
	// The bitmap is drawn even when the view is transparent, because transparency only skips the
	// colour fill and the frame.
	if (m_pBackground)
		context->drawBitmap (*m_pBackground, m_size, m_backOffset);
}

void CParamDisplay::drawPlatformText (CDrawContext* context, const std::string& text)
{
	if ((m_style & kNoTextStyle) || text.empty ())
		return;
	CRect r = m_size;
	r.inset (m_textInset.x, m_textInset.y);
	context->setFont (fittedFont (context, text, r.getWidth ()));
	context->setAntialias (m_antialias);
	// The shadow copy is drawn one pixel right and down before the main text, so the main text
	// covers it.
	if (m_style & kShadowText)
	{
		CRect s = r;
		s.offset (1, 1);
		context->setFontColor (m_shadowColor);
		context->drawString (text, s, m_horiAlign);
	}
	context->setFontColor (m_fontColor);
	context->drawString (text, r, m_horiAlign);
}

// A text wider than its box is drawn smaller, whole, rather than cut at the box's edges.
CFontDesc CParamDisplay::fittedFont (CDrawContext* context, const std::string& text,
                                     CCoord width) const
{
	context->setFont (m_font);
	const CCoord needed = context->getStringWidth (text);
	// The font is kept when the text already fits, and also when the box has no positive width,
	// because the scale below divides by needed.
	if (!(needed > width) || !(width > 0))
		return m_font;
	constexpr double kSmallest = 6.0;
	// The size is first estimated in half-point steps from the width ratio: 12pt text needing 150
	// in a box of 100 gives floor(12*100/150*2)/2 = 8.
	double size = std::floor (m_font.getSize () * width / needed * 2.0) / 2.0;
	// If the estimate still does not fit, the loop steps down by 0.5 until the text fits or the
	// size reaches 6. The context keeps the last font tried, which drawPlatformText then replaces
	// with the returned one.
	for (; size > kSmallest; size -= 0.5)
	{
		context->setFont (CFontDesc (m_font.getName (), size, m_font.getStyle ()));
		if (context->getStringWidth (text) <= width)
			break;
	}
	return CFontDesc (m_font.getName (), std::max (size, kSmallest), m_font.getStyle ());
}

std::string CParamDisplay::getDisplayText () const
{
	char buffer[64];
	// m_value is printed with m_precision decimals, so 0.5 at precision 2 becomes "0.50". Output
	// longer than 63 characters is cut off.
	std::snprintf (buffer, sizeof (buffer), "%.*f", static_cast<int> (m_precision),
	               static_cast<double> (m_value));
	return buffer;
}

void CParamDisplay::draw (CDrawContext* context)
{
	drawBack (context);
	drawPlatformText (context, getDisplayText ());
	setDirty (false);
}

} // namespace VSTGUI
