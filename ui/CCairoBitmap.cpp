/*
 * Wraps a cairo image surface decoded from a PNG file. The object takes over the surface and
 * destroys it in its destructor, and getSize reports the surface's pixel width and height.
 */
#include "ui/CCairoBitmap.h"

namespace VSTGUI {

CCairoBitmap::CCairoBitmap (cairo_surface_t* surface) : m_surface (surface) {}

CCairoBitmap::~CCairoBitmap () { cairo_surface_destroy (m_surface); }

CCairoBitmap* CCairoBitmap::loadPNG (const std::string& path)
{
	cairo_surface_t* surface = cairo_image_surface_create_from_png (path.c_str ());
	// cairo hands back a surface in an error state rather than null, so that surface is destroyed
	// here before returning null.
	if (cairo_surface_status (surface) != CAIRO_STATUS_SUCCESS)
	{
		cairo_surface_destroy (surface);
		return nullptr;
	}
	return new CCairoBitmap (surface);
}

CPoint CCairoBitmap::getSize () const
{
	return CPoint (cairo_image_surface_get_width (m_surface),
	               cairo_image_surface_get_height (m_surface));
}

} // namespace VSTGUI
