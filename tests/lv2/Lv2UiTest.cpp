// The LV2 UI through libsuil in a real X server, as an LV2 host embeds it: opened in the host's
// window at its fixed size, run by the host's idle calls alone, showing what port events say,
// and its knob drags reaching the host as port writes between touch notifications.

#include "tests/editor/support/CFontCacheRelease.h"
#include "tests/lv2/Lv2TestHost.h"

#include "lv2/Lv2Ports.h"

#include <lv2/ui/ui.h>
#include <suil/suil.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cairo.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>
#include <vector>

// LeakSanitizer reads its suppression list from this exported hook. Each line keeps leaks whose
// stacks pass through libcairo or libsuil out of the report.
extern "C" __attribute__ ((visibility ("default"), used)) const char* __lsan_default_suppressions ()
{
	return "leak:libcairo.so\nleak:libsuil\n";
}

namespace Ferrowind::Lv2::Test {
namespace {

// This is registered during static initialization so that gtest owns the environment and runs it
// around the whole program. The pointer is never read.
const auto* const kFontCacheRelease = ::testing::AddGlobalTestEnvironment (new CFontCacheRelease);

// These are the size the UI must ask for through the resize feature. The host window starts at 400
// by 200, so seeing this size proves the request was made.
constexpr int kWidth = 855;
constexpr int kHeight = 325;

// Gain's volt/octave taper over 0.02 to 1: the normalized value of a port value and back.
double gainNormalized (double plain) { return std::log2 (plain / 0.02) / std::log2 (1 / 0.02); }
// This is the inverse of gainNormalized. 0 gives 0.02, 1 gives 0.02 * 50 = 1, and 0.3 gives about
// 0.0647.
float gainPlain (double normalized)
{
	return static_cast<float> (0.02 * std::pow (50.0, normalized));
}

// Holds what the suil callbacks report to the test: float port writes, grabs and releases per
// port, and the last size the UI requested.
struct HostRecord
{
	struct Write
	{
		uint32_t port;
		float value;
	};
	std::vector<Write> writes;
	std::vector<std::pair<uint32_t, bool>> touches;
	int width = 0, height = 0;
};

class HostWindow
{
public:
	// Opens the display named by DISPLAY and maps a 400 by 200 child of the root window. If no
	// display opens, m_Window stays 0, which the test checks.
	HostWindow ()
	{
		m_pDisplay = XOpenDisplay (nullptr);
		if (!m_pDisplay)
			return;
		const int screen = DefaultScreen (m_pDisplay);
		// Smaller than the editor: the UI asks for its size.
		m_Window =
		    XCreateSimpleWindow (m_pDisplay, RootWindow (m_pDisplay, screen), 0, 0, 400, 200, 0,
		                         BlackPixel (m_pDisplay, screen), BlackPixel (m_pDisplay, screen));
		// StructureNotifyMask is what delivers MapNotify. The loop blocks until the window is
		// mapped, so the UI is embedded in, and later read back from, a mapped window.
		XSelectInput (m_pDisplay, m_Window, StructureNotifyMask);
		XMapWindow (m_pDisplay, m_Window);
		for (XEvent e; XNextEvent (m_pDisplay, &e), e.type != MapNotify;)
		{}
	}
	~HostWindow ()
	{
		if (m_pDisplay)
		{
			XDestroyWindow (m_pDisplay, m_Window);
			XCloseDisplay (m_pDisplay);
		}
	}
	Window window () const { return m_Window; }
	void resize (int width, int height)
	{
		// XSync waits until the server has applied the new size, so a screenshot taken right after
		// reads the size the UI asked for.
		XResizeWindow (m_pDisplay, m_Window, static_cast<unsigned> (width),
		               static_cast<unsigned> (height));
		XSync (m_pDisplay, False);
	}
	void drain ()
	{
		// Discards queued events unread, so the queue does not grow while the test idles.
		while (m_pDisplay && XPending (m_pDisplay))
		{
			XEvent e;
			XNextEvent (m_pDisplay, &e);
		}
	}
	// Reads the window's current size from the server into width and height. It keeps the low 24
	// bits of each pixel so they compare with cairo RGB24 data, and returns an empty vector if
	// XGetImage fails.
	std::vector<uint32_t> screenshot (int& width, int& height)
	{
		XWindowAttributes a;
		XGetWindowAttributes (m_pDisplay, m_Window, &a);
		width = a.width;
		height = a.height;
		std::vector<uint32_t> pixels (static_cast<size_t> (width * height));
		XImage* image = XGetImage (m_pDisplay, m_Window, 0, 0, static_cast<unsigned> (width),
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

private:
	Display* m_pDisplay = nullptr;
	Window m_Window = 0;
};

void savePng (const std::vector<uint32_t>& pixels, int width, int height, const std::string& path)
{
	// Pixels are copied row by row because cairo's stride may be wider than width * 4.
	cairo_surface_t* s = cairo_image_surface_create (CAIRO_FORMAT_RGB24, width, height);
	unsigned char* data = cairo_image_surface_get_data (s);
	const int stride = cairo_image_surface_get_stride (s);
	for (int y = 0; y < height; ++y)
		for (int x = 0; x < width; ++x)
			reinterpret_cast<uint32_t*> (data + y * stride)[x] =
			    pixels[static_cast<size_t> (y * width + x)];
	cairo_surface_mark_dirty (s);
	cairo_surface_write_to_png (s, path.c_str ());
	cairo_surface_destroy (s);
}

// Mean absolute difference between the screenshot at the Gain knob and film-strip frame k of
// its knob composited over the panel artwork behind it, as the editor tests measure it.
double knobFrameDistance (const std::vector<uint32_t>& shot, int width, int k)
{
	// Both images are loaded once and shared by every call, across both screenshots and all 80
	// frames of each scan.
	static cairo_surface_t* panel = cairo_image_surface_create_from_png (
	    (std::string (FERROWIND_LV2_BUNDLE) + "/Contents/Resources/container_ferrowind.png")
	        .c_str ());
	static cairo_surface_t* knob = cairo_image_surface_create_from_png (
	    (std::string (FERROWIND_LV2_BUNDLE) + "/Contents/Resources/chickenhead2.png").c_str ());
	// Builds a 42 by 42 reference. The panel is shifted into place, then the film strip is shifted
	// up k * 42 rows so frame k covers the origin; frame 10 starts at strip row 420.
	cairo_surface_t* s = cairo_image_surface_create (CAIRO_FORMAT_RGB24, 42, 42);
	cairo_t* cr = cairo_create (s);
	cairo_set_source_surface (cr, panel, -(130 + 16), -(60 + 22));
	cairo_paint (cr);
	cairo_set_source_surface (cr, knob, 0, -k * 42);
	cairo_paint (cr);
	cairo_destroy (cr);
	cairo_surface_flush (s);
	const unsigned char* data = cairo_image_surface_get_data (s);
	// Sums absolute differences over the three low bytes of each pixel and divides by 42 * 42 * 3.
	// The result is a mean per channel byte, between 0 and 255.
	double sum = 0;
	for (int y = 0; y < 42; ++y)
		for (int x = 0; x < 42; ++x)
		{
			const uint32_t a = reinterpret_cast<const uint32_t*> (
			    data + y * cairo_image_surface_get_stride (s))[x];
			const uint32_t b = shot[static_cast<size_t> ((97 + y) * width + 166 + x)];
			for (int c = 0; c < 24; c += 8)
				sum += std::abs (static_cast<int> ((a >> c) & 0xff) -
				                 static_cast<int> ((b >> c) & 0xff));
		}
	cairo_surface_destroy (s);
	return sum / (42 * 42 * 3);
}

int bestKnobFrame (const std::vector<uint32_t>& shot, int width, double& distance)
{
	// The strict < keeps the first frame on a tie. Each distance is at most 255, so frame 0 always
	// replaces the initial 1e9.
	int best = -1;
	distance = 1e9;
	for (int k = 0; k < 80; ++k)
		if (const double d = knobFrameDistance (shot, width, k); d < distance)
		{
			distance = d;
			best = k;
		}
	return best;
}

TEST (Lv2Ui, OpensThroughSuilShowsPortEventsAndWritesKnobDrags)
{
	ASSERT_NE (std::getenv ("DISPLAY"), nullptr) << "run under xvfb-run";
	Lv2TestWorld world (FERROWIND_LV2_BUNDLE);
	ASSERT_NE (world.plugin (), nullptr);
	// The bundle must declare exactly one UI. Its bundle and binary file URIs are turned into
	// paths for suil and freed with lilv_free at the end.
	LilvUIs* uis = lilv_plugin_get_uis (world.plugin ());
	ASSERT_EQ (lilv_uis_size (uis), 1u);
	const LilvUI* ui = lilv_uis_get (uis, lilv_uis_begin (uis));
	EXPECT_EQ (std::string (lilv_node_as_uri (lilv_ui_get_uri (ui))), uiUri ());
	char* bundle = lilv_file_uri_parse (lilv_node_as_uri (lilv_ui_get_bundle_uri (ui)), nullptr);
	char* binary = lilv_file_uri_parse (lilv_node_as_uri (lilv_ui_get_binary_uri (ui)), nullptr);
	Lv2TestInstance ports (world, 48000, 256); // for port indices only
	const auto gain = static_cast<uint32_t> (ports.port ("gain"));

	HostRecord record;
	HostWindow window;
	ASSERT_NE (window.window (), 0u);
	SuilHost* host = suil_host_new (
	    [] (SuilController c, uint32_t port, uint32_t size, uint32_t format, const void* buffer) {
		    // Only format 0 writes of one float, the plain values a UI sends for a control port,
		    // are kept; everything else is ignored.
		    if (format == 0 && size == sizeof (float))
			    static_cast<HostRecord*> (c)->writes.push_back (
			        {port, *static_cast<const float*> (buffer)});
	    },
	    nullptr, nullptr, nullptr);
	suil_host_set_touch_func (host, [] (SuilController c, uint32_t port, bool grabbed) {
		static_cast<HostRecord*> (c)->touches.emplace_back (port, grabbed);
	});
	// The resize feature's handle points at this pair, so one callback both records the requested
	// size and resizes the host window.
	struct Resize
	{
		HostRecord* record;
		HostWindow* window;
	} resizeTarget {&record, &window};
	LV2UI_Resize resize {&resizeTarget, [] (LV2UI_Feature_Handle h, int width, int height) {
		                     auto* r = static_cast<Resize*> (h);
		                     r->record->width = width;
		                     r->record->height = height;
		                     r->window->resize (width, height);
		                     return 0;
	                     }};
	// The X window id travels as the parent feature's pointer value. The idle feature's null data
	// only announces that the host will call the idle interface.
	LV2_Feature parentFeature {LV2_UI__parent, reinterpret_cast<void*> (window.window ())};
	LV2_Feature resizeFeature {LV2_UI__resize, &resize};
	LV2_Feature mapFeature {LV2_URID__map, world.mapFeature ()};
	LV2_Feature idleFeature {LV2_UI__idleInterface, nullptr};
	const LV2_Feature* features[] = {&parentFeature, &resizeFeature, &mapFeature, &idleFeature,
	                                 nullptr};
	SuilInstance* instance =
	    suil_instance_new (host, &record, LV2_UI__X11UI, pluginUri ().c_str (), uiUri ().c_str (),
	                       LV2_UI__X11UI, bundle, binary, features);
	ASSERT_NE (instance, nullptr);
	EXPECT_NE (suil_instance_get_widget (instance), nullptr);
	// The size must already be recorded when instantiation returns, because the UI requests it
	// while opening.
	EXPECT_EQ (record.width, kWidth);
	EXPECT_EQ (record.height, kHeight);
	const auto* idle = static_cast<const LV2UI_Idle_Interface*> (
	    suil_instance_extension_data (instance, LV2_UI__idleInterface));
	ASSERT_NE (idle, nullptr);
	// Drives the UI only through idle calls every 10 ms for the given time. Each call must return
	// 0, since a nonzero value reports the UI closed.
	const auto run = [&] (int milliseconds) {
		const auto end =
		    std::chrono::steady_clock::now () + std::chrono::milliseconds (milliseconds);
		while (std::chrono::steady_clock::now () < end)
		{
			EXPECT_EQ (idle->idle (suil_instance_get_handle (instance)), 0);
			window.drain ();
			std::this_thread::sleep_for (std::chrono::milliseconds (10));
		}
	};

	// The DSP side's Gain, as a port event: the knob shows its frame.
	const float gainValue = gainPlain (0.3);
	// Format 0 with a float's size is a plain control value. gainPlain (0.3) is about 0.0647, so
	// the knob should show frame floor (0.3 * 79) = 23.
	suil_instance_port_event (instance, gain, sizeof gainValue, 0, &gainValue);
	run (400);
	int width = 0, height = 0;
	std::vector<uint32_t> shot = window.screenshot (width, height);
	ASSERT_EQ (width, kWidth);
	ASSERT_EQ (height, kHeight);
	savePng (shot, width, height, LV2_UI_SCREENSHOT);
	double distance = 0;
	EXPECT_EQ (bestKnobFrame (shot, width, distance), static_cast<int> (std::floor (0.3 * 79)));
	EXPECT_LT (distance, 2.0);

	// Dragging it up 40 pixels: +40 / 200 of the range, written to the Gain port between touches.
	record.writes.clear ();
	record.touches.clear ();
	// The press at y 118 and release at y 78 are 40 pixels apart, taken in synced steps. From 0.3,
	// adding 40 / 200 gives 0.5, expected within 0.011, which shows as frame floor (0.5 * 79) =
	// 39.
	ASSERT_EQ (std::system ("xdotool mousemove --sync 187 118 mousedown 1 mousemove --sync 187 100 "
	                        "mousemove --sync 187 78 mouseup 1"),
	           0);
	run (300);
	// Expects exactly one grab and one release, both on Gain.
	const std::vector<std::pair<uint32_t, bool>> touches = {{gain, true}, {gain, false}};
	EXPECT_EQ (record.touches, touches);
	ASSERT_FALSE (record.writes.empty ());
	for (const auto& w : record.writes)
		EXPECT_EQ (w.port, gain);
	EXPECT_NEAR (gainNormalized (record.writes.back ().value), 0.5, 0.011);
	shot = window.screenshot (width, height);
	EXPECT_EQ (bestKnobFrame (shot, width, distance), static_cast<int> (std::floor (0.5 * 79)));

	// The instance is freed before the host it was made from; the lilv-owned strings and UI list
	// are freed last.
	suil_instance_free (instance);
	suil_host_free (host);
	lilv_free (bundle);
	lilv_free (binary);
	lilv_uis_free (uis);
}

} // namespace
} // namespace Ferrowind::Lv2::Test
