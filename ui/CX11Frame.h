#pragma once

#include "ui/IPlatformFrame.h"

#include "pluginterfaces/gui/iplugview.h"

#include <X11/Xlib.h>
#include <cairo.h>

namespace VSTGUI {

// A child window of the host's X11 window. Its connection is served from the host's
// run loop; drawing goes to a back buffer that is copied to the window.
class CX11Frame : public IPlatformFrame, public Steinberg::Linux::IEventHandler
{
public:
	CX11Frame (IPlatformFrameCallback* callback, const CRect& size, ::Window parent,
	           Steinberg::Linux::IRunLoop* runLoop);
	~CX11Frame () override;
	CX11Frame (const CX11Frame&) = delete;
	CX11Frame& operator= (const CX11Frame&) = delete;

	bool isValid () const { return m_window != 0; }
	bool ownsDisplay (const Display* display) const { return display == m_pDisplay; }
	// An X error on our connection: most likely the host's window (and ours) is gone.
	void noteXError () { m_bXError = true; }

	void invalidRect (const CRect& r) override;
	void setSize (const CRect& r) override;
	void redrawNow () override;
	void* getNativeHandle () const override { return reinterpret_cast<void*> (m_window); }

	// IEventHandler: the X connection has data.
	void PLUGIN_API onFDIsSet (Steinberg::Linux::FileDescriptor fd) override;
	Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** obj) override;
	Steinberg::uint32 PLUGIN_API addRef () override { return 1; }
	Steinberg::uint32 PLUGIN_API release () override { return 1; }

	// Handles every queued event, then paints what is invalid.
	void processEvents ();

private:
	void handleEvent (XEvent& event);
	void paint ();
	void createBackBuffer ();
	int32_t buttonState (unsigned int state, unsigned int button) const;

	IPlatformFrameCallback* m_pCallback;
	Steinberg::Linux::IRunLoop* m_pRunLoop;
	Display* m_pDisplay {nullptr};
	::Window m_window {0};
	Colormap m_colormap {0};
	bool m_bXError {false};
	cairo_surface_t* m_pWindowSurface {nullptr};
	cairo_surface_t* m_pBackBuffer {nullptr};
	CRect m_size;
	CRect m_dirty;
	Time m_lastClickTime {0};
	int m_lastClickX {-100};
	int m_lastClickY {-100};
};

} // namespace VSTGUI
