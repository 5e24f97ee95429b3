/*
 * Stores a label's text and marks the view dirty when it changes. newCopy builds a label from the
 * size, background and style, then copyFrom copies the remaining display settings, value fields,
 * listener and text.
 */
#include "ui/CTextLabel.h"

namespace VSTGUI {

CTextLabel::CTextLabel (const CRect& size, const std::string& text, SharedBitmap background,
                        int32_t style)
: CParamDisplay (size, std::move (background), style)
{
	setText (text);
}

void CTextLabel::setText (const std::string& text)
{
	// Setting the same text again does not mark the view dirty.
	if (m_text == text)
		return;
	m_text = text;
	setDirty ();
}

// Size, style and background are left out because newCopy already passes them to the constructor.
void CTextLabel::copyFrom (const CTextLabel& o)
{
	m_font = o.m_font;
	m_fontColor = o.m_fontColor;
	m_backColor = o.m_backColor;
	m_frameColor = o.m_frameColor;
	m_shadowColor = o.m_shadowColor;
	m_horiAlign = o.m_horiAlign;
	m_frameWidth = o.m_frameWidth;
	m_roundRectRadius = o.m_roundRectRadius;
	m_textInset = o.m_textInset;
	m_antialias = o.m_antialias;
	m_precision = o.m_precision;
	m_bTransparent = o.m_bTransparent;
	m_bMouseEnabled = o.m_bMouseEnabled;
	m_value = o.m_value;
	m_vmin = o.m_vmin;
	m_vmax = o.m_vmax;
	m_defaultValue = o.m_defaultValue;
	m_tag = o.m_tag;
	m_pListener = o.m_pListener;
	m_text = o.m_text;
}

CView* CTextLabel::newCopy () const
{
	auto* copy = new CTextLabel (m_size, "", m_pBackground, m_style);
	copy->copyFrom (*this);
	return copy;
}

} // namespace VSTGUI
