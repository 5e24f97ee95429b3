#pragma once

#include "ui/CColor.h"
#include "ui/CFontDesc.h"
#include "ui/CRect.h"

#include <string>
#include <vector>

namespace VSTGUI {

class CBitmap;

enum CDrawStyle
{
	kDrawStroked = 0,
	kDrawFilled,
	kDrawFilledAndStroked,
};

enum CHoriTxtAlign
{
	kLeftText = 0,
	kCenterText,
	kRightText,
};

// The one drawing interface every view uses; each platform supplies a back end
// (cairo on X11 today). Coordinates are in the current view's parent space.
class CDrawContext
{
public:
	virtual ~CDrawContext () = default;

	virtual void saveGlobalState () = 0;
	virtual void restoreGlobalState () = 0;
	virtual void translate (CCoord dx, CCoord dy) = 0;
	// Intersects the clip with r (current coordinates).
	virtual void clipRect (const CRect& r) = 0;

	void setFillColor (const CColor& c) { m_fillColor = c; }
	void setFrameColor (const CColor& c) { m_frameColor = c; }
	void setFontColor (const CColor& c) { m_fontColor = c; }
	void setLineWidth (CCoord w) { m_lineWidth = w; }
	void setFont (const CFontDesc& f) { m_font = f; }
	void setAntialias (bool a) { m_antialias = a; }
	const CColor& getFillColor () const { return m_fillColor; }
	const CColor& getFrameColor () const { return m_frameColor; }
	const CColor& getFontColor () const { return m_fontColor; }
	CCoord getLineWidth () const { return m_lineWidth; }
	const CFontDesc& getFont () const { return m_font; }

	virtual void drawRect (const CRect& r, CDrawStyle style = kDrawStroked) = 0;
	virtual void drawRoundRect (const CRect& r, CCoord radius, CDrawStyle style = kDrawStroked) = 0;
	virtual void drawEllipse (const CRect& r, CDrawStyle style = kDrawStroked) = 0;
	virtual void drawLine (const CPoint& a, const CPoint& b) = 0;
	virtual void drawPolygon (const std::vector<CPoint>& points,
	                          CDrawStyle style = kDrawStroked) = 0;
	// Draws the part of the bitmap that starts at offset into dest.
	virtual void drawBitmap (const CBitmap& bitmap, const CRect& dest, const CPoint& offset = {},
	                         float alpha = 1.f) = 0;
	virtual void drawString (const std::string& text, const CRect& r,
	                         CHoriTxtAlign align = kCenterText) = 0;
	virtual CCoord getStringWidth (const std::string& text) = 0;

protected:
	CColor m_fillColor {kWhiteCColor};
	CColor m_frameColor {kBlackCColor};
	CColor m_fontColor {kBlackCColor};
	CCoord m_lineWidth {1};
	CFontDesc m_font;
	bool m_antialias {true};
};

} // namespace VSTGUI
