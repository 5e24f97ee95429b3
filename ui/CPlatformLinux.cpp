// The Linux back end of CPlatform: X11 windows, cairo drawing and PNG decoding, and
// the host's IRunLoop for the connection and timers.
#include "ui/CPlatform.h"

#include "ui/CCairoBitmap.h"
#include "ui/CCairoOffscreen.h"
#include "ui/CX11Frame.h"
#include "ui/CX11Timer.h"

#include <cstring>

namespace VSTGUI {

// Only the X11 embed-window-ID platform type is accepted; a null type gives false.
bool CPlatform::isPlatformTypeSupported (const char* type)
{
	return type && std::strcmp (type, Steinberg::kPlatformTypeX11EmbedWindowID) == 0;
}

std::unique_ptr<IPlatformFrame> CPlatform::createFrame (IPlatformFrameCallback* callback,
                                                        const CRect& size, void* parent,
                                                        const char* type, void* runLoop)
{
	// The parent handle is an X11 window ID carried in a pointer, so a zero parent cannot be a
	// window and is refused.
	if (!isPlatformTypeSupported (type) || !parent)
		return nullptr;
	auto frame = std::make_unique<CX11Frame> (
	    callback, size, static_cast<::Window> (reinterpret_cast<uintptr_t> (parent)),
	    static_cast<Steinberg::Linux::IRunLoop*> (runLoop));
	// A frame that fails to set itself up is dropped here, so callers only have to check for null.
	if (!frame->isValid ())
		return nullptr;
	return frame;
}

std::unique_ptr<IPlatformTimer> CPlatform::createTimer (IPlatformTimerCallback* callback,
                                                        uint32_t milliseconds, void* runLoop)
{
	// The timer runs on the host's run loop, so it cannot exist without one or without a callback
	// to notify.
	if (!runLoop || !callback)
		return nullptr;
	return std::make_unique<CX11Timer> (callback, milliseconds,
	                                    static_cast<Steinberg::Linux::IRunLoop*> (runLoop));
}

std::shared_ptr<IPlatformBitmap> CPlatform::loadPNG (const std::string& path)
{
	// The decoded bitmap is wrapped in a shared pointer so several views can hold it.
	return std::shared_ptr<IPlatformBitmap> (CCairoBitmap::loadPNG (path));
}

std::unique_ptr<IPlatformOffscreen> CPlatform::createOffscreen (int width, int height)
{
	return std::make_unique<CCairoOffscreen> (width, height);
}

} // namespace VSTGUI
