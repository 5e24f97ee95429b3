/*
 * Draws into a 32-bit RGB GDI+ bitmap held in memory and reads it back as a PNG file or as single
 * pixels. The constructor builds the bitmap, then a Graphics on it, then the draw context on that
 * Graphics, and each read flushes pending drawing first.
 */
#include "ui/win32/CGdiplusOffscreen.h"

#include <vector>

namespace VSTGUI {

bool writeGdiplusPNG (Gdiplus::Image& image, const char* path)
{
	UINT count = 0, size = 0;
	// Two steps: first the byte size of the encoder list, then the list itself; a size of zero
	// means there is no encoder to choose.
	if (Gdiplus::GetImageEncodersSize (&count, &size) != Gdiplus::Ok || size == 0)
		return false;
	// A byte buffer of the reported size rather than an array of records, because the size
	// returned covers the records and the strings they point to.
	std::vector<BYTE> buffer (size);
	auto* encoders = reinterpret_cast<Gdiplus::ImageCodecInfo*> (buffer.data ());
	if (Gdiplus::GetImageEncoders (count, size, encoders) != Gdiplus::Ok)
		return false;
	// Takes the first encoder whose MIME type is image/png; if none matches, nothing is written
	// and false is returned.
	for (UINT i = 0; i < count; ++i)
		if (std::wstring (encoders[i].MimeType) == L"image/png")
			return image.Save (toWide (path).c_str (), &encoders[i].Clsid, nullptr) == Gdiplus::Ok;
	return false;
}

CGdiplusOffscreen::CGdiplusOffscreen (int width, int height)
: m_pBitmap (std::make_unique<Gdiplus::Bitmap> (width, height, PixelFormat32bppRGB)),
  m_pGraphics (std::make_unique<Gdiplus::Graphics> (m_pBitmap.get ())),
  m_pContext (std::make_unique<CGdiplusDrawContext> (*m_pGraphics))
{
	// The bitmap starts as opaque black.
	m_pGraphics->Clear (Gdiplus::Color (255, 0, 0, 0));
}

CGdiplusOffscreen::~CGdiplusOffscreen ()
{
	// Context, then Graphics, then bitmap, since each one uses the next; m_gdiplus is declared
	// first, so it goes last and GDI+ is still running while these are freed.
	m_pContext.reset ();
	m_pGraphics.reset ();
	m_pBitmap.reset ();
}

bool CGdiplusOffscreen::writePNG (const char* path)
{
	m_pGraphics->Flush (Gdiplus::FlushIntentionSync);
	return writeGdiplusPNG (*m_pBitmap, path);
}

uint32_t CGdiplusOffscreen::getPixel (int x, int y)
{
	m_pGraphics->Flush (Gdiplus::FlushIntentionSync);
	// Out-of-range coordinates give 0, which no in-range pixel can equal because those always have
	// the alpha byte set.
	if (x < 0 || y < 0 || x >= static_cast<int> (m_pBitmap->GetWidth ()) ||
	    y >= static_cast<int> (m_pBitmap->GetHeight ()))
		return 0;
	Gdiplus::Color color;
	m_pBitmap->GetPixel (x, y, &color);
	// The pixel format has no alpha, so the top byte is forced to 0xff; a pixel read as 0x00336699
	// comes back as 0xff336699.
	return color.GetValue () | 0xff000000u;
}

} // namespace VSTGUI
