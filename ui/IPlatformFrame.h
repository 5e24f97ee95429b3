#pragma once

#include "ui/CRect.h"

#include <cstdint>

namespace VSTGUI {

class CDrawContext;

// What a native window reports to its frame.
class IPlatformFrameCallback
{
public:
	virtual ~IPlatformFrameCallback () = default;
	virtual void platformDrawRect (CDrawContext& context, const CRect& updateRect) = 0;
	virtual void platformOnMouseDown (CPoint where, int32_t buttons) = 0;
	virtual void platformOnMouseMoved (CPoint where, int32_t buttons) = 0;
	virtual void platformOnMouseUp (CPoint where, int32_t buttons) = 0;
	virtual void platformOnMouseWheel (CPoint where, float distance, int32_t buttons) = 0;
};

// A native child window inside the host's window.
class IPlatformFrame
{
public:
	virtual ~IPlatformFrame () = default;
	virtual void invalidRect (const CRect& r) = 0;
	virtual void setSize (const CRect& r) = 0;
	// Handles what the window system has queued and paints what is invalid; the editor
	// calls it after every timer tick.
	virtual void redrawNow () = 0;
	virtual void* getNativeHandle () const = 0;
};

// A repeating window-system timer.
class IPlatformTimerCallback
{
public:
	virtual ~IPlatformTimerCallback () = default;
	virtual void platformTimerFired () = 0;
};

class IPlatformTimer
{
public:
	virtual ~IPlatformTimer () = default;
};

// Draws into memory; used by tests and benchmarks.
class IPlatformOffscreen
{
public:
	virtual ~IPlatformOffscreen () = default;
	virtual CDrawContext& getContext () = 0;
	virtual bool writePNG (const char* path) = 0;
	// 0xAARRGGBB of one pixel.
	virtual uint32_t getPixel (int x, int y) = 0;
};

} // namespace VSTGUI
