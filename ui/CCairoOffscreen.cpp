/*
 * Provides an in-memory RGB24 image surface, a cairo context on it and a draw context over that.
 * Views can be rendered without a window, and the result can be saved as PNG or read pixel by
 * pixel.
 */
#include "ui/CCairoOffscreen.h"

namespace VSTGUI {

CCairoOffscreen::CCairoOffscreen (int width, int height)
: m_surface (cairo_image_surface_create (CAIRO_FORMAT_RGB24, width, height)),
  m_cr (cairo_create (m_surface)), m_context (std::make_unique<CCairoDrawContext> (m_cr))
{}

CCairoOffscreen::~CCairoOffscreen ()
{
	// Teardown runs in reverse order: draw context, then cairo context, then surface.
	m_context.reset ();
	cairo_destroy (m_cr);
	cairo_surface_destroy (m_surface);
}

bool CCairoOffscreen::writePNG (const char* path)
{
	cairo_surface_flush (m_surface);
	return cairo_surface_write_to_png (m_surface, path) == CAIRO_STATUS_SUCCESS;
}

uint32_t CCairoOffscreen::getPixel (int x, int y)
{
	cairo_surface_flush (m_surface);
	int w = cairo_image_surface_get_width (m_surface),
	    h = cairo_image_surface_get_height (m_surface);
	if (x < 0 || y < 0 || x >= w || y >= h)
		return 0;
	const unsigned char* data = cairo_image_surface_get_data (m_surface);
	int stride = cairo_image_surface_get_stride (m_surface);
	// RGB24 stores one 32-bit word per pixel with an unused top byte. Forcing that byte to 0xff
	// makes results read as opaque.
	return *reinterpret_cast<const uint32_t*> (data + y * stride + x * 4) | 0xff000000u;
}

} // namespace VSTGUI
