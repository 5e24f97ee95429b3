#pragma once

#include "ui/IPlatformFrame.h"

#include <memory>
#include <string>

namespace VSTGUI {

class IPlatformBitmap;

// The window-system back end. Linux: X11 windows and cairo drawing, with the host's
// IRunLoop (passed as runLoop) for the connection and timers. A Windows back end
// provides the same functions with Win32 windows, SetTimer and GDI+.
class CPlatform
{
public:
	static bool isPlatformTypeSupported (const char* type);
	static std::unique_ptr<IPlatformFrame> createFrame (IPlatformFrameCallback* callback,
	                                                    const CRect& size, void* parent,
	                                                    const char* type, void* runLoop);
	static std::unique_ptr<IPlatformTimer> createTimer (IPlatformTimerCallback* callback,
	                                                    uint32_t milliseconds, void* runLoop);
	static std::shared_ptr<IPlatformBitmap> loadPNG (const std::string& path);
	static std::unique_ptr<IPlatformOffscreen> createOffscreen (int width, int height);
};

} // namespace VSTGUI
