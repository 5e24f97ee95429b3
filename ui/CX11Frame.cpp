#include "ui/CX11Frame.h"

#include "ui/CButtonState.h"
#include "ui/CCairoDrawContext.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <cairo-xlib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace VSTGUI {

namespace {
constexpr Time kDoubleClickMs = 300;
constexpr long kXEmbedMapped = 1;

// Xlib's default error handler ends the process, the host with it. A host may destroy its
// window before it detaches us, so errors on our own connections are noted and absorbed; any
// other connection's errors go to whoever handled them before. Editors live on the host's UI
// thread, so this list is only touched there.
std::vector<CX11Frame*> s_frames;
XErrorHandler s_previousHandler = nullptr;

int onXError (Display* display, XErrorEvent* error)
{
	for (CX11Frame* frame : s_frames)
		if (frame->ownsDisplay (display))
		{
			frame->noteXError ();
			return 0;
		}
	return s_previousHandler ? s_previousHandler (display, error) : 0;
}

void registerFrame (CX11Frame* frame)
{
	if (s_frames.empty ())
		s_previousHandler = XSetErrorHandler (&onXError);
	s_frames.push_back (frame);
}

void unregisterFrame (CX11Frame* frame)
{
	s_frames.erase (std::remove (s_frames.begin (), s_frames.end (), frame), s_frames.end ());
	if (!s_frames.empty ())
		return;
	// Only undo our handler if nobody installed another one on top since.
	XErrorHandler current = XSetErrorHandler (s_previousHandler);
	if (current != &onXError)
		XSetErrorHandler (current);
	s_previousHandler = nullptr;
}
} // namespace

CX11Frame::CX11Frame (IPlatformFrameCallback* callback, const CRect& size, ::Window parent,
                      Steinberg::Linux::IRunLoop* runLoop)
: m_pCallback (callback), m_pRunLoop (runLoop), m_size (0, 0, size.getWidth (), size.getHeight ())
{
	m_pDisplay = XOpenDisplay (nullptr);
	if (!m_pDisplay)
		return;
	registerFrame (this);
	// The child takes the parent's visual and depth: a host window of another depth than the
	// screen's default would otherwise refuse it.
	XWindowAttributes parentAttributes {};
	if (!XGetWindowAttributes (m_pDisplay, parent, &parentAttributes) || m_bXError)
		return;
	Visual* visual = parentAttributes.visual;
	const int screen = XScreenNumberOfScreen (parentAttributes.screen);
	XSetWindowAttributes attributes {};
	attributes.background_pixmap = None; // no clearing between our paints
	attributes.border_pixel = 0;
	// Keys belong to the host (it forwards them through the view); only the mouse is ours.
	attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
	                        StructureNotifyMask | LeaveWindowMask;
	if (visual == DefaultVisual (m_pDisplay, screen))
		attributes.colormap = DefaultColormap (m_pDisplay, screen);
	else
		attributes.colormap = m_colormap = XCreateColormap (m_pDisplay, parent, visual, AllocNone);
	auto width = static_cast<unsigned> (std::max (1.0, m_size.getWidth ()));
	auto height = static_cast<unsigned> (std::max (1.0, m_size.getHeight ()));
	m_window = XCreateWindow (m_pDisplay, parent, 0, 0, width, height, 0, parentAttributes.depth,
	                          InputOutput, visual,
	                          CWBackPixmap | CWBorderPixel | CWEventMask | CWColormap, &attributes);
	XSync (m_pDisplay, False);
	if (m_bXError)
		m_window = 0;
	if (!m_window)
		return;
	// Hosts that embed by XEmbed map the window themselves when asked to.
	Atom xembedInfo = XInternAtom (m_pDisplay, "_XEMBED_INFO", False);
	long info[2] = {0, kXEmbedMapped};
	XChangeProperty (m_pDisplay, m_window, xembedInfo, xembedInfo, 32, PropModeReplace,
	                 reinterpret_cast<unsigned char*> (info), 2);
	m_pWindowSurface = cairo_xlib_surface_create (
	    m_pDisplay, m_window, visual, static_cast<int> (width), static_cast<int> (height));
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
		// A window the host has already destroyed (with its parent) is not ours to destroy.
		if (m_window && !m_bXError)
			XDestroyWindow (m_pDisplay, m_window);
		if (m_colormap)
			XFreeColormap (m_pDisplay, m_colormap);
		XCloseDisplay (m_pDisplay);
		unregisterFrame (this);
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
	m_pBackBuffer =
	    cairo_image_surface_create (CAIRO_FORMAT_RGB24, static_cast<int> (m_size.getWidth ()),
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

void PLUGIN_API CX11Frame::onFDIsSet (Steinberg::Linux::FileDescriptor) { processEvents (); }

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
		case DestroyNotify:
			if (event.xdestroywindow.window == m_window)
			{
				// Gone with the host's window: nothing more to draw into or destroy.
				m_window = 0;
				m_bXError = true;
			}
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
			// Side buttons and horizontal scroll are not ours; a second press while one button is
			// held would nest the control's edit and leave the host's gesture open.
			constexpr unsigned kHeld = Button1Mask | Button2Mask | Button3Mask;
			if (b.button > Button3 || (b.state & kHeld))
				break;
			int32_t buttons = buttonState (b.state, b.button);
			if (b.button == Button1)
			{
				if (b.time - m_lastClickTime < kDoubleClickMs &&
				    std::abs (b.x - m_lastClickX) < 4 && std::abs (b.y - m_lastClickY) < 4)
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
			if (b.button > Button3)
				break;
			// Only the release of the one button that started the press ends it.
			constexpr unsigned kHeld = Button1Mask | Button2Mask | Button3Mask;
			const unsigned released = Button1Mask << (b.button - Button1);
			if ((b.state & kHeld) != released)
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
		default: break;
	}
}

void CX11Frame::paint ()
{
	if (m_dirty.isEmpty () || !m_pBackBuffer || !m_pWindowSurface || !m_window || m_bXError)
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
