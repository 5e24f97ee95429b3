// The editor in a real X server (run under xvfb-run): opened by a host through
// IPlugView in its window, driven by xdotool, checked on screenshots.
#include <gtest/gtest.h>

#include "CEditorFixture.h"
#include "CFontCacheRelease.h"
#include "CTestHost.h"

#include "ui/COptionMenuOverlay.h"

#include <X11/Xlib.h>
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace Ferrowind::Editor;
using namespace Ferrowind::Engine;

using namespace VSTGUI;

// cairo's X11 back end keeps one 32-byte block per process from its first fill on an X
// surface (one allocation however often the editor opens). The leak checker's unwinder
// stops inside the library, so the library is named; our own objects are still checked.
extern "C" __attribute__ ((visibility ("default"), used)) const char* __lsan_default_suppressions ()
{
	// One suppression pattern per line; this one hides leaks whose stack runs through libcairo.so.
	return "leak:libcairo.so\n";
}

namespace {

// Registered during static initialisation; gtest owns the environment and tears it down after the
// last test.
const auto* const kFontCacheRelease = ::testing::AddGlobalTestEnvironment (new CFontCacheRelease);

// The plug-in's child window must come out exactly this size, with no resize request, and every
// screenshot must be this wide.
constexpr int kWidth = 855;
constexpr int kHeight = 325;

// Owns one cairo surface loaded from the UI resource directory; copying is deleted so the surface
// is destroyed exactly once.
struct Png
{
	explicit Png (const std::string& name)
	: surface (cairo_image_surface_create_from_png (
	      (std::string (FERROWIND_UI_RESOURCES_DIR) + "/" + name).c_str ()))
	{}
	~Png () { cairo_surface_destroy (surface); }
	Png (const Png&) = delete;
	Png& operator= (const Png&) = delete;
	// Reads the native 32-bit word at column x of row y (y strides into the buffer) and masks off
	// the top alpha byte; cairo requires the flush before its pixel memory is read directly. There
	// is no bounds check.
	uint32_t at (int x, int y) const
	{
		cairo_surface_flush (surface);
		const unsigned char* data = cairo_image_surface_get_data (surface);
		return reinterpret_cast<const uint32_t*> (data +
		                                          y * cairo_image_surface_get_stride (surface))[x] &
		       0xffffff;
	}
	cairo_surface_t* surface;
};

// The shell splits args into xdotool's chained sub-commands; the result is true only on exit
// status 0.
bool xdotool (const std::string& args)
{
	std::string command = "xdotool " + args;
	return std::system (command.c_str ()) == 0;
}

struct Shot
{
	std::vector<uint32_t> pixels;
	int width {0};
	int height {0};
	uint32_t at (int x, int y) const { return pixels[static_cast<size_t> (y * width + x)]; }
};

// Creates the view, sets the host as its frame and attaches it to the host's X window; the
// destructor undoes these steps in reverse order. editor is null when the created view is not a
// VST3EditorEx.
struct OpenEditor
{
	explicit OpenEditor (CEditorFixture& f, CTestHost& host)
	: view (f.controller->createView ("editor")), editor (dynamic_cast<VST3EditorEx*> (view)),
	  host (host)
	{
		// Without a view, attached stays kResultFalse, so the tests' asserts fail instead of
		// dereferencing null.
		if (!view)
			return;
		view->setFrame (&host);
		// The X window id is passed through the void* parent argument, as the X11 embed platform
		// type expects.
		attached = view->attached (reinterpret_cast<void*> (host.getWindow ()),
		                           Steinberg::kPlatformTypeX11EmbedWindowID);
	}
	~OpenEditor ()
	{
		if (view)
		{
			// Only a successful attach is paired with removed.
			if (attached == Steinberg::kResultOk)
				view->removed ();
			view->setFrame (nullptr);
			view->release ();
		}
	}
	OpenEditor (const OpenEditor&) = delete;
	OpenEditor& operator= (const OpenEditor&) = delete;

	Shot shot ()
	{
		Shot s;
		s.pixels = host.screenshot (s.width, s.height);
		return s;
	}

	Steinberg::IPlugView* view;
	VST3EditorEx* editor;
	CTestHost& host;
	Steinberg::tresult attached {Steinberg::kResultFalse};
};

// Mean absolute difference between the screenshot at the Gain knob and film-strip frame
// k of chickenhead2 composited over the panel artwork behind it.
double knobFrameDistance (const Shot& shot, int k)
{
	// Loaded once and shared by all 80 frame comparisons and every later call.
	static Png panel ("container_ferrowind.png");
	static Png knob ("chickenhead2.png");
	// One 42×42 film-strip frame; RGB24 has no alpha, so the crop is opaque like the screen.
	cairo_surface_t* s = cairo_image_surface_create (CAIRO_FORMAT_RGB24, 42, 42);
	cairo_t* cr = cairo_create (s);
	// Shifts the panel so its pixel (146, 82) lands at the crop's origin; the matching screen area
	// starts at (166, 97).
	cairo_set_source_surface (cr, panel.surface, -(130 + 16), -(60 + 22));
	cairo_paint (cr);
	// Frame k sits k·42 rows down the strip, so this shift shows only that frame; k = 23 gives an
	// offset of −966.
	cairo_set_source_surface (cr, knob.surface, 0, -k * 42);
	cairo_paint (cr);
	cairo_destroy (cr);
	cairo_surface_flush (s);
	const unsigned char* data = cairo_image_surface_get_data (s);
	double sum = 0;
	for (int y = 0; y < 42; ++y)
		for (int x = 0; x < 42; ++x)
		{
			uint32_t a = reinterpret_cast<const uint32_t*> (
			    data + y * cairo_image_surface_get_stride (s))[x];
			uint32_t b = shot.at (166 + x, 97 + y);
			// c = 0, 8 and 16 pick the three colour bytes of each pixel and skip the top byte.
			for (int c = 0; c < 24; c += 8)
				sum += std::abs (static_cast<int> ((a >> c) & 0xff) -
				                 static_cast<int> ((b >> c) & 0xff));
		}
	cairo_surface_destroy (s);
	// 42 · 42 · 3 = 5292 samples, so the result is a mean difference per channel in the range
	// 0..255.
	return sum / (42 * 42 * 3);
}

// Tries all 80 frames and returns the closest one, with its distance in the out-parameter; on a
// tie the strict < keeps the lower frame.
int bestKnobFrame (const Shot& shot, double& distance)
{
	int best = -1;
	// No mean can exceed 255, so frame 0 always replaces this start value and -1 is never
	// returned.
	distance = 1e9;
	for (int k = 0; k < 80; ++k)
	{
		double d = knobFrameDistance (shot, k);
		if (d < distance)
		{
			distance = d;
			best = k;
		}
	}
	return best;
}

} // namespace

TEST (EditorX11, OpensInTheHostWindowAndFollowsTheMouseAndTheMeters)
{
	ASSERT_NE (std::getenv ("DISPLAY"), nullptr) << "run under xvfb-run";
	CEditorFixture f;
	CTestHost host (kWidth, kHeight);
	ASSERT_TRUE (host.isValid ());
	// Gain (id 0) is set before opening, so the first screenshot should show frame floor(0.3 · 79)
	// = 23.
	f.controller->setParamNormalized (0, 0.3);
	OpenEditor e (f, host);
	ASSERT_NE (e.editor, nullptr);
	EXPECT_EQ (e.view->isPlatformTypeSupported (Steinberg::kPlatformTypeX11EmbedWindowID),
	           Steinberg::kResultTrue);
	EXPECT_EQ (e.view->isPlatformTypeSupported ("HWND"), Steinberg::kResultFalse);
	ASSERT_EQ (e.attached, Steinberg::kResultOk);
	// The X connection and the 50 ms timer live in the host's run loop.
	EXPECT_EQ (host.eventHandlerCount (), 1);
	EXPECT_EQ (host.timerCount (), 1);
	host.run (400);

	// Window size: the plug-in's child window.
	Display* display = XOpenDisplay (nullptr);
	ASSERT_NE (display, nullptr);
	// The platform frame's native handle holds the child's X window id; it is queried over a
	// separate display connection.
	auto child = static_cast<::Window> (reinterpret_cast<uintptr_t> (
	    e.editor->getFrame ()->getPlatformFrame ()->getNativeHandle ()));
	XWindowAttributes attributes;
	ASSERT_NE (XGetWindowAttributes (display, child, &attributes), 0);
	EXPECT_EQ (attributes.width, kWidth);
	EXPECT_EQ (attributes.height, kHeight);
	XCloseDisplay (display);
	EXPECT_EQ (host.resizeRequests, 0);

	// The Gain knob shows the film-strip frame of its parameter.
	Shot first = e.shot ();
	ASSERT_EQ (first.width, kWidth);
	if (std::getenv ("FERROWIND_DEBUG_SHOT"))
		host.savePNG (first.pixels, first.width, first.height,
		              std::getenv ("FERROWIND_DEBUG_SHOT"));
	double distance;
	EXPECT_EQ (bestKnobFrame (first, distance), static_cast<int> (std::floor (0.3 * 79)));
	EXPECT_LT (distance, 2.0);

	// Dragging it up 40 pixels in linear mode: +40 / 200 of the range.
	f.handler.calls.clear ();
	// Starts at the knob centre (166 + 21, 97 + 21) and ends 40 pixels higher; --sync waits until
	// each pointer move has landed.
	ASSERT_TRUE (xdotool ("mousemove --sync 187 118 mousedown 1 mousemove --sync 187 100 "
	                      "mousemove --sync 187 78 mouseup 1"));
	host.run (300);
	// Exactly one begin and one end, and at least one perform, for Gain.
	EXPECT_EQ (f.handler.count ('b', 0), 1);
	EXPECT_GE (f.handler.count ('p', 0), 1);
	EXPECT_EQ (f.handler.count ('e', 0), 1);
	double last = -1;
	for (const auto& c : f.handler.calls)
		if (c.kind == 'p' && c.id == 0)
			last = c.value;
	// 0.3 + 40/200 = 0.5; the 0.011 tolerance covers about two pixels of drag (2/200 = 0.01).
	EXPECT_NEAR (last, 0.5, 0.011);
	host.run (150);
	// The redrawn knob must show the frame of the new value, which is floor(0.5 · 79) = 39 for an
	// exact 0.5.
	EXPECT_EQ (bestKnobFrame (e.shot (), distance),
	           static_cast<int> (std::floor (f.controller->getParamNormalized (0) * 79)));

	// The Cab menu's last entry sets Cab to 11.
	f.handler.calls.clear ();
	ASSERT_TRUE (xdotool ("mousemove --sync 317 180 click 1"));
	ASSERT_TRUE (
	    host.runUntil ([&] { return e.editor->getFrame ()->getModalView () != nullptr; }, 2000));
	auto* overlay = dynamic_cast<COptionMenuOverlay*> (e.editor->getFrame ()->getModalView ());
	ASSERT_NE (overlay, nullptr);
	host.run (150);
	Shot menuShot = e.shot ();
	// The click point for entry index 11 comes from the overlay's own layout, not from fixed
	// coordinates.
	CPoint lastEntry = overlay->getEntryRect (11).getCenter ();
	char args[128];
	std::snprintf (args, sizeof (args), "mousemove --sync %d %d click 1",
	               static_cast<int> (lastEntry.x), static_cast<int> (lastEntry.y));
	ASSERT_TRUE (xdotool (args));
	ASSERT_TRUE (host.runUntil ([&] { return f.handler.count ('p', 25) > 0; }, 2000));
	EXPECT_EQ (
	    f.controller->getParameterObject (25)->toPlain (f.controller->getParamNormalized (25)), 11);
	EXPECT_EQ (e.editor->getFrame ()->getModalView (), nullptr);

	// An InL meter fed -20 dB RMS settles at (20 log10 0.1 + 60) / 60 = 2/3 of the scale:
	// q = (int)(20 (1 - 2/3) + 0.5) = 7 dark LEDs, the top t = (int)(7 / 20 x 85 + 0.5) rows.
	f.controller->setParamNormalized (51, 0.1);
	f.controller->setParamNormalized (53, 0.5);
	f.controller->setParamNormalized (52, 0.35);
	f.controller->setParamNormalized (54, 0.3);
	host.run (1500);
	Shot meters = e.shot ();
	Png on ("vuledon.png"), off ("vuledoff.png");
	// v = 40/60 ≈ 0.667, q = int(6.67 + 0.5) = 7 and t = int(29.75 + 0.5) = 30, so rows 0–29
	// should show the off bitmap and rows 30–84 the on bitmap.
	const double v = (20 * std::log10 (0.1) + 60) / 60;
	const int q = static_cast<int> (20 * (1 - v) + 0.5);
	const int t = static_cast<int> (q / 20.0 * 85 + 0.5);
	int litLeds = 0, checkedRows = 0;
	// Column 8 of each LED bitmap is compared with the screen at x = 57 + 8; rows where both
	// bitmaps agree cannot tell lit from dark, so they are skipped.
	for (int y = 0; y < 85; ++y)
	{
		uint32_t onPixel = on.at (8, y), offPixel = off.at (8, y),
		         seen = meters.at (57 + 8, 65 + y);
		if (onPixel == offPixel)
			continue;
		++checkedRows;
		EXPECT_EQ (seen, y >= t ? onPixel : offPixel) << "row " << y;
	}
	for (int j = 0; j < 20; ++j)
	{
		// Middle row of LED j in the 85-row strip, at 4.25 rows per LED with rounded edges: j = 0
		// gives (0 + 4) / 2 = 2, and j = 19 gives (81 + 85) / 2 = 83.
		int mid = (static_cast<int> (j * 4.25 + 0.5) + static_cast<int> ((j + 1) * 4.25 + 0.5)) / 2;
		litLeds += meters.at (65, 65 + mid) == on.at (8, mid) ? 1 : 0;
	}
	// Stops the row check from passing only because almost every row was skipped.
	EXPECT_GT (checkedRows, 40);
	EXPECT_EQ (litLeds, 20 - q);
	EXPECT_EQ (litLeds, 13);

	if (const char* path = std::getenv ("FERROWIND_SCREENSHOT"))
	{
		host.savePNG (meters.pixels, meters.width, meters.height, path);
		std::string menuPath = std::string (path) + ".menu.png";
		host.savePNG (menuShot.pixels, menuShot.width, menuShot.height, menuPath.c_str ());
	}
}

TEST (EditorX11, ClosingAndReopeningReleasesEverything)
{
	CEditorFixture f;
	CTestHost host (kWidth, kHeight);
	ASSERT_TRUE (host.isValid ());
	for (int round = 0; round < 3; ++round)
	{
		{
			// The inner scope destroys the editor before the counts below are read.
			OpenEditor e (f, host);
			ASSERT_EQ (e.attached, Steinberg::kResultOk);
			host.run (200);
			EXPECT_EQ (host.eventHandlerCount (), 1);
			EXPECT_EQ (host.timerCount (), 1);
			EXPECT_EQ (f.controller->m_engine.m_messages.back (), kGuiTimerTick);
		}
		// Closing must unregister the X event handler and the timer from the host in every round.
		EXPECT_EQ (host.eventHandlerCount (), 0) << round;
		EXPECT_EQ (host.timerCount (), 0) << round;
		EXPECT_EQ (f.controller->m_engine.m_messages.back (), kGuiEditorClosing);
	}
	// The controller is referenced by no editor any more.
	EXPECT_EQ (f.controller->addRef (), 2u);
	f.controller->release ();
}
