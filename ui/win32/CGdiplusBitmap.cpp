/*
 * Decodes image bytes, or a file's bytes, with GDI+ into a 32-bit premultiplied pixel buffer that
 * the object owns, then wraps that buffer in a GDI+ bitmap for drawing. fromFile only reads the
 * file and hands its bytes to fromBytes.
 */
#include "ui/win32/CGdiplusBitmap.h"

#include <shlwapi.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace VSTGUI {

CGdiplusBitmap* CGdiplusBitmap::fromBytes (const std::string& bytes)
{
	// Held in a unique_ptr, so each early null return frees it.
	std::unique_ptr<CGdiplusBitmap> result (new CGdiplusBitmap);
	IStream* stream = ::SHCreateMemStream (reinterpret_cast<const BYTE*> (bytes.data ()),
	                                       static_cast<UINT> (bytes.size ()));
	if (!stream)
		return nullptr;
	// The decoder reads the stream lazily: the pixels are copied out before it goes.
	std::unique_ptr<Gdiplus::Bitmap> decoded (Gdiplus::Bitmap::FromStream (stream));
	bool ok = decoded && decoded->GetLastStatus () == Gdiplus::Ok;
	if (ok)
	{
		result->m_width = static_cast<int> (decoded->GetWidth ());
		result->m_height = static_cast<int> (decoded->GetHeight ());
		// Rows are packed at four bytes per pixel: a 100 by 50 image has a stride of 400 and takes
		// 20000 bytes.
		const int stride = result->m_width * 4;
		result->m_pixels.resize (static_cast<size_t> (stride) *
		                         static_cast<size_t> (result->m_height));
		Gdiplus::BitmapData data {};
		data.Width = static_cast<UINT> (result->m_width);
		data.Height = static_cast<UINT> (result->m_height);
		data.Stride = stride;
		data.PixelFormat = PixelFormat32bppPARGB;
		data.Scan0 = result->m_pixels.data ();
		Gdiplus::Rect all (0, 0, result->m_width, result->m_height);
		// With a user buffer, LockBits writes the converted pixels straight into m_pixels, and
		// unlocking ends the read.
		ok = decoded->LockBits (&all,
		                        Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeUserInputBuf,
		                        PixelFormat32bppPARGB, &data) == Gdiplus::Ok;
		if (ok)
			decoded->UnlockBits (&data);
	}
	decoded.reset ();
	stream->Release ();
	// The decoder and the stream are already released on every path; a decode failure and an image
	// with no width or height both give null.
	if (!ok || result->m_width <= 0 || result->m_height <= 0)
		return nullptr;
	// This Bitmap draws from m_pixels in place, so the vector must outlive it and must never be
	// resized.
	result->m_pBitmap =
	    std::make_unique<Gdiplus::Bitmap> (result->m_width, result->m_height, result->m_width * 4,
	                                       PixelFormat32bppPARGB, result->m_pixels.data ());
	if (result->m_pBitmap->GetLastStatus () != Gdiplus::Ok)
		return nullptr;
	return result.release ();
}

CGdiplusBitmap* CGdiplusBitmap::fromFile (const std::string& path)
{
	// The path is widened so that names outside the ANSI code page open; a file that cannot be
	// opened gives null.
	std::ifstream in (std::filesystem::path (toWide (path)), std::ios::binary);
	if (!in)
		return nullptr;
	std::string bytes ((std::istreambuf_iterator<char> (in)), std::istreambuf_iterator<char> ());
	return fromBytes (bytes);
}

CGdiplusBitmap::~CGdiplusBitmap ()
{
	// Before the session member ends GDI+.
	m_pBitmap.reset ();
}

} // namespace VSTGUI
