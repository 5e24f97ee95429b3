/*
 * A CDrawContext that draws through a GDI+ Graphics object handed in by the caller; the context
 * holds it by reference and does not own it.
 */
#pragma once

#include "ui/CDrawContext.h"

#include <windows.h>
#include <gdiplus.h>

#include <vector>

namespace VSTGUI {

// CDrawContext on a GDI+ graphics object (Windows back end).
class CGdiplusDrawContext : public CDrawContext
{
public:
	explicit CGdiplusDrawContext (Gdiplus::Graphics& graphics);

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
	void finishPath (Gdiplus::GraphicsPath& path, CDrawStyle style);

	// A reference, so the Graphics must outlive this context: CWin32Frame::paint and
	// CGdiplusOffscreen each create theirs before the context and drop it after.
	Gdiplus::Graphics& m_graphics;
	std::vector<Gdiplus::GraphicsState> m_states;
};

} // namespace VSTGUI
