/*
 * Implements the drawing interface on a cairo context. Each shape method builds a cairo path and
 * hands it to finishPath, which applies the antialias flag, fills with the fill colour, strokes
 * with the frame colour and line width, or both, then clears the path. setSource converts colours
 * from 0–255 channels to cairo's 0–1 range. Text goes through selectFont, which maps the stored
 * font description to a cairo toy font face before measuring or drawing.
 */
#include "ui/CCairoDrawContext.h"

#include "ui/CBitmap.h"
#include "ui/CCairoBitmap.h"

#include <algorithm>
#include <cmath>

namespace VSTGUI {

CCairoDrawContext::CCairoDrawContext (cairo_t* cr) : m_cr (cr) {}

void CCairoDrawContext::saveGlobalState () { cairo_save (m_cr); }
void CCairoDrawContext::restoreGlobalState () { cairo_restore (m_cr); }
void CCairoDrawContext::translate (CCoord dx, CCoord dy) { cairo_translate (m_cr, dx, dy); }

void CCairoDrawContext::clipRect (const CRect& r)
{
	cairo_rectangle (m_cr, r.left, r.top, r.getWidth (), r.getHeight ());
	cairo_clip (m_cr);
}

void CCairoDrawContext::setSource (const CColor& c)
{
	cairo_set_source_rgba (m_cr, c.red / 255.0, c.green / 255.0, c.blue / 255.0, c.alpha / 255.0);
}

// Filling with fill_preserve keeps the path alive for the stroke, so the outline is drawn on top
// of the fill. new_path at the end stops the path leaking into the next shape.
void CCairoDrawContext::finishPath (CDrawStyle style)
{
	cairo_set_antialias (m_cr, m_antialias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
	if (style == kDrawFilled || style == kDrawFilledAndStroked)
	{
		setSource (m_fillColor);
		if (style == kDrawFilledAndStroked)
			cairo_fill_preserve (m_cr);
		else
			cairo_fill (m_cr);
	}
	if (style == kDrawStroked || style == kDrawFilledAndStroked)
	{
		setSource (m_frameColor);
		cairo_set_line_width (m_cr, m_lineWidth);
		cairo_stroke (m_cr);
	}
	cairo_new_path (m_cr);
}

void CCairoDrawContext::drawRect (const CRect& r, CDrawStyle style)
{
	cairo_rectangle (m_cr, r.left, r.top, r.getWidth (), r.getHeight ());
	finishPath (style);
}

void CCairoDrawContext::drawRoundRect (const CRect& r, CCoord radius, CDrawStyle style)
{
	// The radius is capped at half the smaller side, so a 20×10 rect asked for radius 8 gets 5,
	// and the corners meet without overlapping.
	CCoord rad = std::min ({radius, r.getWidth () / 2, r.getHeight () / 2});
	// Four quarter arcs run clockwise from the top-right corner; new_sub_path keeps the first arc
	// from joining an earlier current point.
	cairo_new_sub_path (m_cr);
	cairo_arc (m_cr, r.right - rad, r.top + rad, rad, -M_PI / 2, 0);
	cairo_arc (m_cr, r.right - rad, r.bottom - rad, rad, 0, M_PI / 2);
	cairo_arc (m_cr, r.left + rad, r.bottom - rad, rad, M_PI / 2, M_PI);
	cairo_arc (m_cr, r.left + rad, r.top + rad, rad, M_PI, 3 * M_PI / 2);
	cairo_close_path (m_cr);
	finishPath (style);
}

void CCairoDrawContext::drawEllipse (const CRect& r, CDrawStyle style)
{
	// An empty rect would scale by zero and leave a non-invertible matrix.
	if (r.isEmpty ())
		return;
	// The path is built as a unit circle under a scale, and the transform is restored before
	// finishPath. cairo keeps the path in device space, so the ellipse keeps its shape while the
	// stroke width is not stretched.
	cairo_save (m_cr);
	cairo_translate (m_cr, r.left + r.getWidth () / 2, r.top + r.getHeight () / 2);
	cairo_scale (m_cr, r.getWidth () / 2, r.getHeight () / 2);
	cairo_arc (m_cr, 0, 0, 1, 0, 2 * M_PI);
	cairo_restore (m_cr);
	finishPath (style);
}

void CCairoDrawContext::drawLine (const CPoint& a, const CPoint& b)
{
	cairo_move_to (m_cr, a.x, a.y);
	cairo_line_to (m_cr, b.x, b.y);
	finishPath (kDrawStroked);
}

void CCairoDrawContext::drawPolygon (const std::vector<CPoint>& points, CDrawStyle style)
{
	if (points.empty ())
		return;
	// Points are joined in order without closing, so a stroked polygon leaves the last edge open
	// unless the first point is repeated.
	cairo_move_to (m_cr, points[0].x, points[0].y);
	for (size_t i = 1; i < points.size (); ++i)
		cairo_line_to (m_cr, points[i].x, points[i].y);
	finishPath (style);
}

void CCairoDrawContext::drawBitmap (const CBitmap& bitmap, const CRect& dest, const CPoint& offset,
                                    float alpha)
{
	// The platform bitmap is treated as a CCairoBitmap. A bitmap without one, or an empty dest,
	// draws nothing.
	auto* platform = static_cast<CCairoBitmap*> (bitmap.getPlatformBitmap ());
	if (!platform || dest.isEmpty ())
		return;
	// The surface origin is placed at dest minus offset, so the pixel at offset lands at dest's
	// top-left. With offset (0, 30), the rows from 30 down fill dest; this is how the buttons pick
	// a frame.
	cairo_set_source_surface (m_cr, platform->getSurface (), dest.left - offset.x,
	                          dest.top - offset.y);
	cairo_rectangle (m_cr, dest.left, dest.top, dest.getWidth (), dest.getHeight ());
	// At full alpha the rect is simply filled with the surface. Otherwise the rect becomes a clip
	// for paint_with_alpha, and save/restore removes that clip afterwards.
	if (alpha >= 1.f)
		cairo_fill (m_cr);
	else
	{
		cairo_save (m_cr);
		cairo_clip (m_cr);
		cairo_paint_with_alpha (m_cr, alpha);
		cairo_restore (m_cr);
	}
}

void CCairoDrawContext::selectFont ()
{
	int style = m_font.getStyle ();
	// Only the bold and italic bits of the style change the face; any other bit is ignored here.
	cairo_select_font_face (
	    m_cr, m_font.getName ().c_str (),
	    (style & kItalicFace) ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
	    (style & kBoldFace) ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
	cairo_set_font_size (m_cr, m_font.getSize ());
}

void CCairoDrawContext::drawString (const std::string& text, const CRect& r, CHoriTxtAlign align)
{
	if (text.empty ())
		return;
	selectFont ();
	cairo_font_options_t* options = cairo_font_options_create ();
	cairo_font_options_set_antialias (options,
	                                  m_antialias ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
	// Hinted metrics keep the measured advance in step with the drawn glyph positions.
	cairo_font_options_set_hint_metrics (options, CAIRO_HINT_METRICS_ON);
	cairo_set_font_options (m_cr, options);
	cairo_font_options_destroy (options);
	cairo_text_extents_t extents;
	cairo_text_extents (m_cr, text.c_str (), &extents);
	cairo_font_extents_t font;
	cairo_font_extents (m_cr, &font);
	CCoord x = r.left;
	if (align == kCenterText)
		x = r.left + (r.getWidth () - extents.x_advance) / 2;
	else if (align == kRightText)
		x = r.right - extents.x_advance;
	// The font's ascent-plus-descent box is centred vertically. For a rect 20 high with ascent 11
	// and descent 3, y = top + (20 + 11 − 3) / 2 = top + 14.
	CCoord y = r.top + (r.getHeight () + font.ascent - font.descent) / 2;
	setSource (m_fontColor);
	// Rounding puts the text origin on whole pixels.
	cairo_move_to (m_cr, std::round (x), std::round (y));
	cairo_show_text (m_cr, text.c_str ());
	cairo_new_path (m_cr);
}

CCoord CCairoDrawContext::getStringWidth (const std::string& text)
{
	selectFont ();
	cairo_text_extents_t extents;
	cairo_text_extents (m_cr, text.c_str (), &extents);
	// The advance of the current font, the same figure drawString uses to centre or right-align.
	return extents.x_advance;
}

} // namespace VSTGUI
