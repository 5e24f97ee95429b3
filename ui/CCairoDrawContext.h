/*
 * Declares the cairo implementation of the drawing interface. It holds only the cairo context it
 * draws on. Fill, frame and font state live in the base class and are read when each shape or
 * string is finished.
 */
#pragma once

#include "ui/CDrawContext.h"

#include <cairo.h>

namespace VSTGUI {

// CDrawContext on a cairo context (Linux back end).
class CCairoDrawContext : public CDrawContext
{
public:
	explicit CCairoDrawContext (cairo_t* cr);

	void saveGlobalState () override;
	void restoreGlobalState () override;
	void translate (CCoord dx, CCoord dy) override;
	void clipRect (const CRect& r) override;

	void drawRect (const CRect& r, CDrawStyle style) override;
	void drawRoundRect (const CRect& r, CCoord radius, CDrawStyle style) override;
	void drawEllipse (const CRect& r, CDrawStyle style) override;
	void drawLine (const CPoint& a, const CPoint& b) override;
	void drawPolygon (const std::vector<CPoint>& points, CDrawStyle style) override;
	void drawBitmap (const CBitmap& bitmap, const CRect& dest, const CPoint& offset,
	                 float alpha) override;
	void drawString (const std::string& text, const CRect& r, CHoriTxtAlign align) override;
	CCoord getStringWidth (const std::string& text) override;

private:
	void setSource (const CColor& c);
	// Paints the current path in the given style with the base-class colours, then clears it.
	void finishPath (CDrawStyle style);
	void selectFont ();

	// Not destroyed by this class; CCairoOffscreen destroys its context only after releasing the
	// draw context.
	cairo_t* m_cr;
};

} // namespace VSTGUI
