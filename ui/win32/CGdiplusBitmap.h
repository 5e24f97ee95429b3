#pragma once

#include "ui/IPlatformBitmap.h"
#include "ui/win32/Win32Support.h"

#include <gdiplus.h>

#include <memory>
#include <string>
#include <vector>

namespace VSTGUI {

// A decoded PNG as a premultiplied 32-bit GDI+ bitmap over pixels of its own.
class CGdiplusBitmap : public IPlatformBitmap
{
public:
	// Null when the bytes are not an image GDI+ can decode.
	static CGdiplusBitmap* fromBytes (const std::string& bytes);
	static CGdiplusBitmap* fromFile (const std::string& path);
	~CGdiplusBitmap () override;

	CPoint getSize () const override { return CPoint (m_width, m_height); }
	Gdiplus::Bitmap* get () const { return m_pBitmap.get (); }

private:
	CGdiplusBitmap () = default;

	CGdiplusUser m_gdiplus;
	int m_width {0};
	int m_height {0};
	std::vector<BYTE> m_pixels;
	std::unique_ptr<Gdiplus::Bitmap> m_pBitmap;
};

} // namespace VSTGUI
