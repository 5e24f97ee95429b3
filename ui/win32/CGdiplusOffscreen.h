#pragma once

#include "ui/IPlatformFrame.h"
#include "ui/win32/CGdiplusDrawContext.h"
#include "ui/win32/Win32Support.h"

#include <memory>

namespace VSTGUI {

// An RGB image in memory with a drawing context on it.
class CGdiplusOffscreen : public IPlatformOffscreen
{
public:
	CGdiplusOffscreen (int width, int height);
	~CGdiplusOffscreen () override;
	CGdiplusOffscreen (const CGdiplusOffscreen&) = delete;
	CGdiplusOffscreen& operator= (const CGdiplusOffscreen&) = delete;

	CDrawContext& getContext () override { return *m_pContext; }
	bool writePNG (const char* path) override;
	uint32_t getPixel (int x, int y) override;

private:
	CGdiplusUser m_gdiplus;
	std::unique_ptr<Gdiplus::Bitmap> m_pBitmap;
	std::unique_ptr<Gdiplus::Graphics> m_pGraphics;
	std::unique_ptr<CGdiplusDrawContext> m_pContext;
};

// Writes a GDI+ image as a PNG file.
bool writeGdiplusPNG (Gdiplus::Image& image, const char* path);

} // namespace VSTGUI
