#pragma once

#include "ui/IPlatformBitmap.h"

#include <cairo.h>

#include <string>

namespace VSTGUI {

// A decoded PNG as a cairo image surface.
class CCairoBitmap : public IPlatformBitmap
{
public:
	explicit CCairoBitmap (cairo_surface_t* surface);
	~CCairoBitmap () override;
	CCairoBitmap (const CCairoBitmap&) = delete;
	CCairoBitmap& operator= (const CCairoBitmap&) = delete;

	// Null when the file cannot be read as a PNG.
	static CCairoBitmap* loadPNG (const std::string& path);

	CPoint getSize () const override;
	cairo_surface_t* getSurface () const { return m_surface; }

private:
	cairo_surface_t* m_surface;
};

} // namespace VSTGUI
