/*
 * Implements the draw context on a GDI+ Graphics that it does not own. Shapes are built as
 * GraphicsPaths and go through finishPath, which fills with the fill colour and strokes with the
 * frame colour and line width, as the draw style asks. Text picks a font on each call through
 * FontChoice, is measured with a fixed typographic format, and is placed by its alignment and a
 * rounded baseline. Bitmaps come from CGdiplusBitmap and are clipped to the image. saveGlobalState
 * and restoreGlobalState keep a stack of GDI+ states on which transforms and clips pile up.
 */
#include "ui/win32/CGdiplusDrawContext.h"

#include "ui/CBitmap.h"
#include "ui/win32/CGdiplusBitmap.h"
#include "ui/win32/Win32Support.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace VSTGUI {

namespace {

Gdiplus::Color gdiColor (const CColor& c)
{
	// GDI+ takes alpha first.
	return Gdiplus::Color (c.alpha, c.red, c.green, c.blue);
}

Gdiplus::RectF gdiRect (const CRect& r)
{
	return Gdiplus::RectF (static_cast<Gdiplus::REAL> (r.left), static_cast<Gdiplus::REAL> (r.top),
	                       static_cast<Gdiplus::REAL> (r.getWidth ()),
	                       static_cast<Gdiplus::REAL> (r.getHeight ()));
}

Gdiplus::PointF gdiPoint (const CPoint& p)
{
	return Gdiplus::PointF (static_cast<Gdiplus::REAL> (p.x), static_cast<Gdiplus::REAL> (p.y));
}

// The layout's family when the system has it, else the first of a few common sans-serif faces
// (a system without the layout's fonts, such as wine's, still shows text).
struct FontChoice
{
	explicit FontChoice (const CFontDesc& desc)
	{
		const wchar_t* const fallbacks[] = {L"Arial", L"Tahoma", L"Liberation Sans",
		                                    L"DejaVu Sans"};
		// The layout's name is tried first; each fallback only replaces a family that failed to
		// load.
		family = std::make_unique<Gdiplus::FontFamily> (toWide (desc.getName ()).c_str ());
		for (const wchar_t* name : fallbacks)
		{
			if (family->GetLastStatus () == Gdiplus::Ok)
				break;
			family = std::make_unique<Gdiplus::FontFamily> (name);
		}
		// When every family fails, font stays null, and callers then draw nothing and measure 0.
		if (family->GetLastStatus () != Gdiplus::Ok)
			return;
		const int s = desc.getStyle ();
		style = ((s & kBoldFace) ? Gdiplus::FontStyleBold : 0) |
		        ((s & kItalicFace) ? Gdiplus::FontStyleItalic : 0) |
		        ((s & kUnderlineFace) ? Gdiplus::FontStyleUnderline : 0);
		size = static_cast<Gdiplus::REAL> (desc.getSize ());
		font = std::make_unique<Gdiplus::Font> (family.get (), size, style, Gdiplus::UnitPixel);
		if (font->GetLastStatus () != Gdiplus::Ok)
			font.reset ();
	}
	// Converts a design-unit metric to pixels: size 12, em height 2048 and ascent 1854 give 12 *
	// 1854 / 2048, about 10.86.
	Gdiplus::REAL metric (UINT16 value) const { return size * value / family->GetEmHeight (style); }

	std::unique_ptr<Gdiplus::FontFamily> family;
	INT style {0};
	Gdiplus::REAL size {12};
	std::unique_ptr<Gdiplus::Font> font;
};

// Measured and drawn without the padding GDI+ adds by default, as the other back end does: the
// flags of GDI+'s generic typographic format, built here because the C++ wrapper caches that
// one across GDI+ sessions.
constexpr INT kTypographic =
    Gdiplus::StringFormatFlagsNoFitBlackBox | Gdiplus::StringFormatFlagsLineLimit |
    Gdiplus::StringFormatFlagsNoClip | Gdiplus::StringFormatFlagsMeasureTrailingSpaces |
    Gdiplus::StringFormatFlagsNoWrap;

Gdiplus::REAL measure (Gdiplus::Graphics& graphics, const FontChoice& font,
                       const std::wstring& text, const Gdiplus::StringFormat& format)
{
	Gdiplus::RectF bounds;
	graphics.MeasureString (text.c_str (), static_cast<INT> (text.size ()), font.font.get (),
	                        Gdiplus::PointF (0, 0), &format, &bounds);
	// Measured from the origin, so the width is the advance the text needs.
	return bounds.Width;
}

} // namespace

CGdiplusDrawContext::CGdiplusDrawContext (Gdiplus::Graphics& graphics) : m_graphics (graphics)
{
	// Pixel centres at .5 as in the other back end, so that fills and images land on whole pixels.
	m_graphics.SetPixelOffsetMode (Gdiplus::PixelOffsetModeHalf);
	// Nearest neighbour keeps the pixels of scaled bitmaps hard-edged instead of blended.
	m_graphics.SetInterpolationMode (Gdiplus::InterpolationModeNearestNeighbor);
}

void CGdiplusDrawContext::saveGlobalState () { m_states.push_back (m_graphics.Save ()); }

void CGdiplusDrawContext::restoreGlobalState ()
{
	// An unmatched restore does nothing.
	if (m_states.empty ())
		return;
	m_graphics.Restore (m_states.back ());
	m_states.pop_back ();
}

void CGdiplusDrawContext::translate (CCoord dx, CCoord dy)
{
	m_graphics.TranslateTransform (static_cast<Gdiplus::REAL> (dx),
	                               static_cast<Gdiplus::REAL> (dy));
}

// Intersects, so a clip can only shrink until the state is restored.
void CGdiplusDrawContext::clipRect (const CRect& r) { m_graphics.IntersectClip (gdiRect (r)); }

void CGdiplusDrawContext::finishPath (Gdiplus::GraphicsPath& path, CDrawStyle style)
{
	// Set for each shape, so a change to m_antialias applies from the next shape drawn.
	m_graphics.SetSmoothingMode (m_antialias ? Gdiplus::SmoothingModeAntiAlias
	                                         : Gdiplus::SmoothingModeNone);
	// The fill is drawn before the stroke, so the stroke lies over its edge.
	if (style == kDrawFilled || style == kDrawFilledAndStroked)
	{
		Gdiplus::SolidBrush brush (gdiColor (m_fillColor));
		m_graphics.FillPath (&brush, &path);
	}
	if (style == kDrawStroked || style == kDrawFilledAndStroked)
	{
		Gdiplus::Pen pen (gdiColor (m_frameColor), static_cast<Gdiplus::REAL> (m_lineWidth));
		m_graphics.DrawPath (&pen, &path);
	}
}

void CGdiplusDrawContext::drawRect (const CRect& r, CDrawStyle style)
{
	Gdiplus::GraphicsPath path;
	path.AddRectangle (gdiRect (r));
	finishPath (path, style);
}

void CGdiplusDrawContext::drawRoundRect (const CRect& r, CCoord radius, CDrawStyle style)
{
	// The radius is capped at half the shorter side: a 100 by 40 rect with radius 30 uses 20, and
	// its short ends become half circles.
	const auto rad =
	    static_cast<Gdiplus::REAL> (std::min ({radius, r.getWidth () / 2, r.getHeight () / 2}));
	// A zero or negative radius draws a plain rect.
	if (rad <= 0)
	{
		drawRect (r, style);
		return;
	}
	const Gdiplus::RectF f = gdiRect (r);
	const Gdiplus::REAL d = 2 * rad;
	Gdiplus::GraphicsPath path;
	// The corners go clockwise from the top right, each a quarter arc of diameter d; CloseFigure
	// joins the last corner to the first.
	path.AddArc (f.GetRight () - d, f.Y, d, d, 270, 90);
	path.AddArc (f.GetRight () - d, f.GetBottom () - d, d, d, 0, 90);
	path.AddArc (f.X, f.GetBottom () - d, d, d, 90, 90);
	path.AddArc (f.X, f.Y, d, d, 180, 90);
	path.CloseFigure ();
	finishPath (path, style);
}

void CGdiplusDrawContext::drawEllipse (const CRect& r, CDrawStyle style)
{
	if (r.isEmpty ())
		return;
	Gdiplus::GraphicsPath path;
	path.AddEllipse (gdiRect (r));
	finishPath (path, style);
}

void CGdiplusDrawContext::drawLine (const CPoint& a, const CPoint& b)
{
	Gdiplus::GraphicsPath path;
	path.AddLine (gdiPoint (a), gdiPoint (b));
	// Lines are always stroked, with the frame colour and line width.
	finishPath (path, kDrawStroked);
}

void CGdiplusDrawContext::drawPolygon (const std::vector<CPoint>& points, CDrawStyle style)
{
	if (points.empty ())
		return;
	std::vector<Gdiplus::PointF> p;
	p.reserve (points.size ());
	for (const auto& point : points)
		p.push_back (gdiPoint (point));
	// Open when stroked, as drawn; a fill closes the outline by itself.
	Gdiplus::GraphicsPath path;
	path.AddLines (p.data (), static_cast<INT> (p.size ()));
	finishPath (path, style);
}

void CGdiplusDrawContext::drawBitmap (const CBitmap& bitmap, const CRect& dest,
                                      const CPoint& offset, float alpha)
{
	auto* platform = static_cast<CGdiplusBitmap*> (bitmap.getPlatformBitmap ());
	if (!platform || dest.isEmpty () || alpha <= 0)
		return;
	// Only the part of the source inside the image is drawn; the rest stays transparent.
	CRect source (offset, dest.getSize ());
	source.bound (CRect (CPoint (0, 0), platform->getSize ()));
	if (source.isEmpty ())
		return;
	CRect target = source;
	target.offset (dest.left - offset.x, dest.top - offset.y);
	Gdiplus::ImageAttributes attributes;
	attributes.SetWrapMode (Gdiplus::WrapModeTileFlipXY);
	// At 0.5 the matrix halves every pixel's alpha; at 1 or more no matrix is set.
	if (alpha < 1.f)
	{
		Gdiplus::ColorMatrix matrix = {{{1, 0, 0, 0, 0},
		                                {0, 1, 0, 0, 0},
		                                {0, 0, 1, 0, 0},
		                                {0, 0, 0, alpha, 0},
		                                {0, 0, 0, 0, 1}}};
		attributes.SetColorMatrix (&matrix);
	}
	m_graphics.DrawImage (
	    platform->get (), gdiRect (target), static_cast<Gdiplus::REAL> (source.left),
	    static_cast<Gdiplus::REAL> (source.top), static_cast<Gdiplus::REAL> (source.getWidth ()),
	    static_cast<Gdiplus::REAL> (source.getHeight ()), Gdiplus::UnitPixel, &attributes);
}

void CGdiplusDrawContext::drawString (const std::string& text, const CRect& r, CHoriTxtAlign align)
{
	if (text.empty ())
		return;
	FontChoice font (m_font);
	if (!font.font)
		return;
	const std::wstring wide = toWide (text);
	Gdiplus::StringFormat format (kTypographic);
	format.SetTrimming (Gdiplus::StringTrimmingNone);
	// Measured with the same format that draws it, so the alignment matches the drawn text.
	const CCoord width = measure (m_graphics, font, wide, format);
	CCoord x = r.left;
	// With r from 0 to 100 and text 40 wide, centred text starts at 30 and right-aligned text at
	// 60.
	if (align == kCenterText)
		x = r.left + (r.getWidth () - width) / 2;
	else if (align == kRightText)
		x = r.right - width;
	const Gdiplus::REAL ascent = font.metric (font.family->GetCellAscent (font.style));
	const Gdiplus::REAL descent = font.metric (font.family->GetCellDescent (font.style));
	// The baseline centres the ascent and descent box: r.top 0, height 20, ascent 10.86 and
	// descent 2.5 give round(14.18) = 14.
	const CCoord baseline = std::round (r.top + (r.getHeight () + ascent - descent) / 2);
	m_graphics.SetTextRenderingHint (m_antialias
	                                     ? Gdiplus::TextRenderingHintAntiAliasGridFit
	                                     : Gdiplus::TextRenderingHintSingleBitPerPixelGridFit);
	Gdiplus::SolidBrush brush (gdiColor (m_fontColor));
	// DrawString takes the top of the line, so the ascent is subtracted from the baseline; x is
	// rounded to a whole pixel as well.
	m_graphics.DrawString (wide.c_str (), static_cast<INT> (wide.size ()), font.font.get (),
	                       Gdiplus::PointF (static_cast<Gdiplus::REAL> (std::round (x)),
	                                        static_cast<Gdiplus::REAL> (baseline) - ascent),
	                       &format, &brush);
}

CCoord CGdiplusDrawContext::getStringWidth (const std::string& text)
{
	if (text.empty ())
		return 0;
	FontChoice font (m_font);
	if (!font.font)
		return 0;
	Gdiplus::StringFormat format (kTypographic);
	format.SetTrimming (Gdiplus::StringTrimmingNone);
	// Uses the same font choice and format as drawString, so the returned widths match the drawn
	// text; the result is 0 for empty text or when no font is usable.
	return measure (m_graphics, font, toWide (text), format);
}

} // namespace VSTGUI
