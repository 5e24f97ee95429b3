#include "ui/CX11Frame.h"

#include "ui/CButtonState.h"
#include "ui/CCairoDrawContext.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <cairo-xlib.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace VSTGUI {

namespace {
constexpr Time kDoubleClickMs = 300;
constexpr long kXEmbedMapped = 1;
} // namespace

CX11Frame::CX11Frame (IPlatformFrameCallback* callback, const CRect& size, ::Window parent,
                      Steinberg::Linux::IRunLoop* runLoop)
: m_pCallback (callback), m_pRunLoop (runLoop), m_size (0, 0, size.getWidth (), size.getHeight ())
{
	m_pDisplay = XOpenDisplay (nullptr);
	if (!m_pDisplay)
		return;
	int screen = DefaultScreen (m_pDisplay);
	XSetWindowAttributes attributes {};
	attributes.background_pixmap = None; // no clearing between our paints
	attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
	                        StructureNotifyMask | KeyPressMask | LeaveWindowMask;
	attributes.colormap = DefaultColormap (m_pDisplay, screen);
	auto width = static_cast<unsigned> (std::max (1.0, m_size.getWidth ()));
	auto height = static_cast<unsigned> (std::max (1.0, m_size.getHeight ()));
	m_window = XCreateWindow (m_pDisplay, parent, 0, 0, width, height, 0, DefaultDepth (m_pDisplay, screen),
	                          InputOutput, DefaultVisual (m_pDisplay, screen),
	                          CWBackPixmap | CWEventMask | CWColormap, &attributes);
	if (!m_window)
		return;
	// Hosts that embed by XEmbed map the window themselves when asked to.
	Atom xembedInfo = XInternAtom (m_pDisplay, "_XEMBED_INFO", False);
	long info[2] = {0, kXEmbedMapped};
	XChangeProperty (m_pDisplay, m_window, xembedInfo, xembedInfo, 32, PropModeReplace,
	                 reinterpret_cast<unsigned char*> (info), 2);
	m_pWindowSurface = cairo_xlib_surface_create (m_pDisplay, m_window, DefaultVisual (m_pDisplay, screen),
	                                              static_cast<int> (width), static_cast<int> (height));
	createBackBuffer ();
	XMapWindow (m_pDisplay, m_window);
	XFlush (m_pDisplay);
	if (m_pRunLoop)
		m_pRunLoop->registerEventHandler (this, ConnectionNumber (m_pDisplay));
	invalidRect (m_size);
}

CX11Frame::~CX11Frame ()
{
	if (m_pRunLoop)
		m_pRunLoop->unregisterEventHandler (this);
	if (m_pBackBuffer)
		cairo_surface_destroy (m_pBackBuffer);
	cairo_device_t* device = nullptr;
	if (m_pWindowSurface)
	{
		// cairo keeps per-connection state; finish it before the connection closes.
		device = cairo_device_reference (cairo_surface_get_device (m_pWindowSurface));
		cairo_surface_destroy (m_pWindowSurface);
	}
	if (device)
	{
		cairo_device_finish (device);
		cairo_device_destroy (device);
	}
	if (m_pDisplay)
	{
		if (m_window)
			XDestroyWindow (m_pDisplay, m_window);
		XCloseDisplay (m_pDisplay);
	}
}

Steinberg::tresult PLUGIN_API CX11Frame::queryInterface (const Steinberg::TUID iid, void** obj)
{
	if (Steinberg::FUnknownPrivate::iidEqual (iid, Steinberg::Linux::IEventHandler::iid) ||
	    Steinberg::FUnknownPrivate::iidEqual (iid, Steinberg::FUnknown::iid))
	{
		*obj = static_cast<Steinberg::Linux::IEventHandler*> (this);
		return Steinberg::kResultOk;
	}
	*obj = nullptr;
	return Steinberg::kNoInterface;
}

void CX11Frame::createBackBuffer ()
{
	if (m_pBackBuffer)
		cairo_surface_destroy (m_pBackBuffer);
	m_pBackBuffer = cairo_image_surface_create (CAIRO_FORMAT_RGB24, static_cast<int> (m_size.getWidth ()),
	                                            static_cast<int> (m_size.getHeight ()));
}

void CX11Frame::invalidRect (const CRect& r)
{
	CRect bounded = r;
	bounded.bound (m_size);
	if (bounded.isEmpty ())
		return;
	// Painted after the events being handled, or on the editor's next timer tick.
	m_dirty.unite (bounded);
}

void CX11Frame::setSize (const CRect& r)
{
	m_size = CRect (0, 0, r.getWidth (), r.getHeight ());
	if (!m_pDisplay || !m_window)
		return;
	XResizeWindow (m_pDisplay, m_window, static_cast<unsigned> (m_size.getWidth ()),
	               static_cast<unsigned> (m_size.getHeight ()));
	cairo_xlib_surface_set_size (m_pWindowSurface, static_cast<int> (m_size.getWidth ()),
	                             static_cast<int> (m_size.getHeight ()));
	createBackBuffer ();
	invalidRect (m_size);
}

void CX11Frame::redrawNow ()
{
	// Xlib may already hold events it read while flushing; the socket then stays quiet.
	processEvents ();
}

void PLUGIN_API CX11Frame::onFDIsSet (Steinberg::Linux::FileDescriptor)
{
	processEvents ();
}

void CX11Frame::processEvents ()
{
	if (!m_pDisplay)
		return;
	// Painting talks to the server and may queue further events; loop until quiet.
	do
	{
		while (XPending (m_pDisplay))
		{
			XEvent event;
			XNextEvent (m_pDisplay, &event);
			handleEvent (event);
		}
		paint ();
	} while (XPending (m_pDisplay));
}

int32_t CX11Frame::buttonState (unsigned int state, unsigned int button) const
{
	int32_t b = 0;
	if ((state & Button1Mask) || button == Button1)
		b |= kLButton;
	if ((state & Button2Mask) || button == Button2)
		b |= kMButton;
	if ((state & Button3Mask) || button == Button3)
		b |= kRButton;
	if (state & ShiftMask)
		b |= kShift;
	if (state & ControlMask)
		b |= kControl;
	if (state & Mod1Mask)
		b |= kAlt;
	return b;
}

void CX11Frame::handleEvent (XEvent& event)
{
	switch (event.type)
	{
		case Expose:
			m_dirty.unite (CRect (CPoint (event.xexpose.x, event.xexpose.y),
			                      CPoint (event.xexpose.width, event.xexpose.height)));
			break;
		case ButtonPress:
		{
			const XButtonEvent& b = event.xbutton;
			CPoint where (b.x, b.y);
			if (b.button == Button4 || b.button == Button5)
			{
				m_pCallback->platformOnMouseWheel (where, b.button == Button4 ? 1.f : -1.f,
				                                   buttonState (b.state, 0));
				break;
			}
			int32_t buttons = buttonState (b.state, b.button);
			if (b.button == Button1)
			{
				if (b.time - m_lastClickTime < kDoubleClickMs && std::abs (b.x - m_lastClickX) < 4 &&
				    std::abs (b.y - m_lastClickY) < 4)
				{
					buttons |= kDoubleClick;
					m_lastClickTime = 0;
				}
				else
					m_lastClickTime = b.time;
				m_lastClickX = b.x;
				m_lastClickY = b.y;
			}
			m_pCallback->platformOnMouseDown (where, buttons);
			break;
		}
		case ButtonRelease:
		{
			const XButtonEvent& b = event.xbutton;
			if (b.button == Button4 || b.button == Button5)
				break;
			// The released button is still in the state mask.
			m_pCallback->platformOnMouseUp (CPoint (b.x, b.y), buttonState (b.state, b.button));
			break;
		}
		case MotionNotify:
		{
			// Only the latest of consecutive moves matters; never reach past a button event.
			XEvent next;
			while (XEventsQueued (m_pDisplay, QueuedAlready) > 0)
			{
				XPeekEvent (m_pDisplay, &next);
				if (next.type != MotionNotify || next.xmotion.window != m_window)
					break;
				XNextEvent (m_pDisplay, &event);
			}
			const XMotionEvent& m = event.xmotion;
			m_pCallback->platformOnMouseMoved (CPoint (m.x, m.y), buttonState (m.state, 0));
			break;
		}
		default:
			break;
	}
}

void CX11Frame::paint ()
{
	if (m_dirty.isEmpty () || !m_pBackBuffer || !m_pWindowSurface)
		return;
	CRect dirty = m_dirty;
	m_dirty = CRect ();
	dirty.left = std::floor (dirty.left);
	dirty.top = std::floor (dirty.top);
	dirty.right = std::ceil (dirty.right);
	dirty.bottom = std::ceil (dirty.bottom);

	cairo_t* cr = cairo_create (m_pBackBuffer);
	cairo_rectangle (cr, dirty.left, dirty.top, dirty.getWidth (), dirty.getHeight ());
	cairo_clip (cr);
	{
		CCairoDrawContext context (cr);
		m_pCallback->platformDrawRect (context, dirty);
	}
	cairo_destroy (cr);
	cairo_surface_flush (m_pBackBuffer);

	cairo_t* wc = cairo_create (m_pWindowSurface);
	cairo_set_operator (wc, CAIRO_OPERATOR_SOURCE);
	cairo_set_source_surface (wc, m_pBackBuffer, 0, 0);
	cairo_rectangle (wc, dirty.left, dirty.top, dirty.getWidth (), dirty.getHeight ());
	cairo_fill (wc);
	cairo_destroy (wc);
	cairo_surface_flush (m_pWindowSurface);
	XFlush (m_pDisplay);
}

} // namespace VSTGUI
