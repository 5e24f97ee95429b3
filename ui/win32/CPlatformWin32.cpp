// The Windows back end of CPlatform: Win32 child windows, thread timers, GDI+ drawing and PNG
// decoding, bitmaps from the module's "PNG" resources.
#include "ui/CPlatform.h"

#include "ui/CModuleResources.h"
#include "ui/win32/CGdiplusBitmap.h"
#include "ui/win32/CGdiplusOffscreen.h"
#include "ui/win32/CWin32Frame.h"
#include "ui/win32/CWin32Timer.h"

#include "pluginterfaces/gui/iplugview.h"

#include <cstring>

namespace VSTGUI {

bool CPlatform::isPlatformTypeSupported (const char* type)
{
	return type && std::strcmp (type, Steinberg::kPlatformTypeHWND) == 0;
}

std::unique_ptr<IPlatformFrame> CPlatform::createFrame (IPlatformFrameCallback* callback,
                                                        const CRect& size, void* parent,
                                                        const char* type, void* runLoop)
{
	if (!isPlatformTypeSupported (type) || !parent || !::IsWindow (static_cast<HWND> (parent)))
		return nullptr;
	auto frame = std::make_unique<CWin32Frame> (callback, size, static_cast<HWND> (parent));
	if (!frame->isValid ())
		return nullptr;
	return frame;
}

std::unique_ptr<IPlatformTimer> CPlatform::createTimer (IPlatformTimerCallback* callback,
                                                        uint32_t milliseconds, void* runLoop)
{
	if (!callback)
		return nullptr;
	auto timer = std::make_unique<CWin32Timer> (callback, milliseconds);
	if (!timer->isValid ())
		return nullptr;
	return timer;
}

std::shared_ptr<IPlatformBitmap> CPlatform::loadPNG (const std::string& path)
{
	// A bare file name is one of the module's own images (a description read from the module's
	// resources names its bitmaps that way); anything else is a file.
	if (path.find_first_of ("/\\") == std::string::npos)
	{
		std::string bytes;
		if (loadModuleResource (path, "PNG", bytes))
			return std::shared_ptr<IPlatformBitmap> (CGdiplusBitmap::fromBytes (bytes));
	}
	return std::shared_ptr<IPlatformBitmap> (CGdiplusBitmap::fromFile (path));
}

std::unique_ptr<IPlatformOffscreen> CPlatform::createOffscreen (int width, int height)
{
	return std::make_unique<CGdiplusOffscreen> (width, height);
}

} // namespace VSTGUI
