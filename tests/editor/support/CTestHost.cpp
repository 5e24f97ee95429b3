/*
 * Plays the Linux host for a plug-in editor: a real X window, an IPlugFrame that refuses resizes,
 * and an IRunLoop. Registered file descriptors and timers are kept in vectors; run polls the
 * descriptors with a timeout that ends at the next timer due, calls the handlers whose descriptors
 * are readable, then fires due timers. Handlers and timers may unregister during their own
 * callbacks, so run iterates over copies and looks each one up again in the live list. screenshot
 * and savePNG capture the window as 0xRRGGBB pixels and write them as a PNG.
 */
#include "CTestHost.h"

#include <X11/Xutil.h>
#include <cairo.h>
#include <poll.h>

#include <algorithm>

using namespace Steinberg;

CTestHost::CTestHost (int width, int height)
{
	// Without an X server the display stays null, m_window stays 0 and isValid reports false.
	m_pDisplay = XOpenDisplay (nullptr);
	if (!m_pDisplay)
		return;
	int screen = DefaultScreen (m_pDisplay);
	m_window =
	    XCreateSimpleWindow (m_pDisplay, RootWindow (m_pDisplay, screen), 0, 0,
	                         static_cast<unsigned> (width), static_cast<unsigned> (height), 0,
	                         BlackPixel (m_pDisplay, screen), BlackPixel (m_pDisplay, screen));
	// StructureNotifyMask is needed for the MapNotify event awaited below.
	XSelectInput (m_pDisplay, m_window, ExposureMask | StructureNotifyMask);
	XMapWindow (m_pDisplay, m_window);
	// Wait until the server shows the window.
	for (;;)
	{
		XEvent e;
		// Blocks until the server reports the window mapped, so drawing and screenshots have a
		// visible target.
		XNextEvent (m_pDisplay, &e);
		if (e.type == MapNotify)
			break;
	}
}

CTestHost::~CTestHost ()
{
	if (m_pDisplay)
	{
		if (m_window)
			XDestroyWindow (m_pDisplay, m_window);
		XCloseDisplay (m_pDisplay);
	}
}

void CTestHost::run (int milliseconds)
{
	auto end = std::chrono::steady_clock::now () + std::chrono::milliseconds (milliseconds);
	for (;;)
	{
		// Our own connection only needs draining.
		while (m_pDisplay && XPending (m_pDisplay))
		{
			XEvent e;
			XNextEvent (m_pDisplay, &e);
		}
		auto now = std::chrono::steady_clock::now ();
		if (now >= end)
			break;
		// The wait ends at the earliest timer due or the end of the run, whichever is first.
		auto wake = end;
		for (const auto& t : m_timers)
			wake = std::min (wake, t.next);
		// Overdue timers give a negative gap, clamped to 0 so poll returns at once.
		int timeout = static_cast<int> (std::max<long long> (
		    0, std::chrono::duration_cast<std::chrono::milliseconds> (wake - now).count ()));
		// fds[i] matches m_handlers[i]; with no handlers, poll just sleeps for the timeout.
		std::vector<pollfd> fds;
		for (const auto& h : m_handlers)
			fds.push_back ({h.fd, POLLIN, 0});
		::poll (fds.data (), fds.size (), timeout);
		// Handlers may unregister themselves while being called: work on copies.
		auto handlers = m_handlers;
		// Each ready entry is matched by handler pointer in the live list, so a handler removed by
		// an earlier callback is skipped.
		for (size_t i = 0; i < fds.size (); ++i)
			if (fds[i].revents & POLLIN)
				for (const auto& h : m_handlers)
					if (h.handler == handlers[i].handler)
					{
						h.handler->onFDIsSet (h.fd);
						break;
					}
		now = std::chrono::steady_clock::now ();
		auto timers = m_timers;
		for (const auto& t : timers)
		{
			auto it = std::find_if (m_timers.begin (), m_timers.end (),
			                        [&] (const Timer& x) { return x.handler == t.handler; });
			// Skips timers removed during this pass and those not yet due.
			if (it == m_timers.end () || it->next > now)
				continue;
			// Rescheduled from now before the callback, e.g. a 16 ms timer served 5 ms late next
			// fires 16 ms after this pass; missed ticks are not replayed.
			it->next = now + it->interval;
			t.handler->onTimer ();
		}
	}
}

std::vector<uint32_t> CTestHost::screenshot (int& width, int& height)
{
	XWindowAttributes a;
	XGetWindowAttributes (m_pDisplay, m_window, &a);
	width = a.width;
	height = a.height;
	// One entry per pixel, row by row.
	std::vector<uint32_t> pixels (static_cast<size_t> (width * height));
	XImage* image = XGetImage (m_pDisplay, m_window, 0, 0, static_cast<unsigned> (width),
	                           static_cast<unsigned> (height), AllPlanes, ZPixmap);
	if (!image)
		return {};
	for (int y = 0; y < height; ++y)
		for (int x = 0; x < width; ++x)
			pixels[static_cast<size_t> (y * width + x)] =
			    static_cast<uint32_t> (XGetPixel (image, x, y)) & 0xffffff;
	XDestroyImage (image);
	return pixels;
}

bool CTestHost::savePNG (const std::vector<uint32_t>& pixels, int width, int height,
                         const char* path)
{
	// RGB24 keeps 32 bits per pixel with the top byte unused, matching the 0xRRGGBB values.
	cairo_surface_t* s = cairo_image_surface_create (CAIRO_FORMAT_RGB24, width, height);
	unsigned char* data = cairo_image_surface_get_data (s);
	int stride = cairo_image_surface_get_stride (s);
	for (int y = 0; y < height; ++y)
		for (int x = 0; x < width; ++x)
			reinterpret_cast<uint32_t*> (data + y * stride)[x] =
			    pixels[static_cast<size_t> (y * width + x)];
	// Cairo must be told the buffer was written directly before it saves.
	cairo_surface_mark_dirty (s);
	bool ok = cairo_surface_write_to_png (s, path) == CAIRO_STATUS_SUCCESS;
	cairo_surface_destroy (s);
	return ok;
}

tresult PLUGIN_API CTestHost::resizeView (IPlugView* view, ViewRect* newSize)
{
	// Every request is counted and refused, keeping the window at its fixed size.
	++resizeRequests;
	return kResultFalse;
}

tresult PLUGIN_API CTestHost::registerEventHandler (Linux::IEventHandler* handler,
                                                    Linux::FileDescriptor fd)
{
	if (!handler)
		return kInvalidArgument;
	m_handlers.push_back ({handler, fd});
	return kResultOk;
}

tresult PLUGIN_API CTestHost::unregisterEventHandler (Linux::IEventHandler* handler)
{
	auto before = m_handlers.size ();
	m_handlers.erase (std::remove_if (m_handlers.begin (), m_handlers.end (),
	                                  [&] (const Handler& h) { return h.handler == handler; }),
	                  m_handlers.end ());
	// All entries for the handler are removed; reports failure when none were found.
	return before != m_handlers.size () ? kResultOk : kInvalidArgument;
}

tresult PLUGIN_API CTestHost::registerTimer (Linux::ITimerHandler* handler,
                                             Linux::TimerInterval milliseconds)
{
	// A zero interval would make the timer always due, so it is rejected.
	if (!handler || milliseconds == 0)
		return kInvalidArgument;
	auto interval = std::chrono::milliseconds (milliseconds);
	m_timers.push_back ({handler, interval, std::chrono::steady_clock::now () + interval});
	return kResultOk;
}

tresult PLUGIN_API CTestHost::unregisterTimer (Linux::ITimerHandler* handler)
{
	auto before = m_timers.size ();
	m_timers.erase (std::remove_if (m_timers.begin (), m_timers.end (),
	                                [&] (const Timer& t) { return t.handler == handler; }),
	                m_timers.end ());
	return before != m_timers.size () ? kResultOk : kInvalidArgument;
}

tresult PLUGIN_API CTestHost::queryInterface (const TUID iid, void** obj)
{
	if (FUnknownPrivate::iidEqual (iid, IPlugFrame::iid) ||
	    FUnknownPrivate::iidEqual (iid, FUnknown::iid))
	{
		*obj = static_cast<IPlugFrame*> (this);
		// Each successful query takes a reference, matched by the caller's release.
		addRef ();
		return kResultOk;
	}
	if (FUnknownPrivate::iidEqual (iid, Linux::IRunLoop::iid))
	{
		*obj = static_cast<Linux::IRunLoop*> (this);
		addRef ();
		return kResultOk;
	}
	*obj = nullptr;
	return kNoInterface;
}
