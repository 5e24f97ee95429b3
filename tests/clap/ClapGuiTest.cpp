// The editor through the CLAP gui extension in a real X server, as a CLAP host embeds it: the
// module loaded through its .clap link, the editor at its fixed size in the host's window, run
// only by the host's timer and descriptor callbacks, showing the value the host set, and a knob
// drag reaching the host as a gesture.

#include "tests/clap/ClapTestHost.h"
#include "tests/editor/support/CFontCacheRelease.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cairo.h>
#include <gtest/gtest.h>
#include <poll.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

// LeakSanitizer looks up this symbol for extra suppressions. Default visibility and `used` keep it
// exported and not dropped; the string hides leaks reported inside libcairo.
extern "C" __attribute__ ((visibility ("default"), used)) const char* __lsan_default_suppressions ()
{
	return "leak:libcairo.so\n";
}

namespace Ferrowind::Clap::Test {
namespace {

// Registered during static initialisation; gtest owns and deletes the environment.
const auto* const kFontCacheRelease = ::testing::AddGlobalTestEnvironment (new CFontCacheRelease);

// The editor's fixed size; the test checks get_size against it and screenshots exactly this area.
constexpr int kWidth = 855;
constexpr int kHeight = 325;

class HostWindow
{
public:
	HostWindow ()
	{
		m_pDisplay = XOpenDisplay (nullptr);
		// Without a display the window stays 0, which the test asserts against.
		if (!m_pDisplay)
			return;
		const int screen = DefaultScreen (m_pDisplay);
		m_Window = XCreateSimpleWindow (m_pDisplay, RootWindow (m_pDisplay, screen), 0, 0, kWidth,
		                                kHeight, 0, BlackPixel (m_pDisplay, screen),
		                                BlackPixel (m_pDisplay, screen));
		XSelectInput (m_pDisplay, m_Window, StructureNotifyMask);
		XMapWindow (m_pDisplay, m_Window);
		// Blocks until the window is mapped, which StructureNotifyMask makes X report, so the
		// editor is embedded into a visible window.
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
	void drain ()
	{
		// Discards queued events on the host's own connection so they do not pile up during the
		// run loop.
		while (m_pDisplay && XPending (m_pDisplay))
		{
			XEvent e;
			XNextEvent (m_pDisplay, &e);
		}
	}
	std::vector<uint32_t> screenshot ()
	{
		std::vector<uint32_t> pixels (static_cast<size_t> (kWidth * kHeight));
		// Returns an empty vector if the grab fails, and the test's size assertion then fails.
		XImage* image = XGetImage (m_pDisplay, m_Window, 0, 0, kWidth, kHeight, AllPlanes, ZPixmap);
		if (!image)
			return {};
		for (int y = 0; y < kHeight; ++y)
			for (int x = 0; x < kWidth; ++x)
				pixels[static_cast<size_t> (y * kWidth + x)] =
				    static_cast<uint32_t> (XGetPixel (image, x, y)) & 0xffffff;
		XDestroyImage (image);
		return pixels;
	}

private:
	Display* m_pDisplay = nullptr;
	Window m_Window = 0;
};

void savePng (const std::vector<uint32_t>& pixels, const std::string& path)
{
	cairo_surface_t* s = cairo_image_surface_create (CAIRO_FORMAT_RGB24, kWidth, kHeight);
	unsigned char* data = cairo_image_surface_get_data (s);
	const int stride = cairo_image_surface_get_stride (s);
	// Rows are addressed through the stride, which can be wider than kWidth * 4 bytes.
	for (int y = 0; y < kHeight; ++y)
		for (int x = 0; x < kWidth; ++x)
			reinterpret_cast<uint32_t*> (data + y * stride)[x] =
			    pixels[static_cast<size_t> (y * kWidth + x)];
	cairo_surface_mark_dirty (s);
	cairo_surface_write_to_png (s, path.c_str ());
	cairo_surface_destroy (s);
}

// Mean absolute difference between the screenshot at the Gain knob and film-strip frame k of
// its knob over the panel artwork behind it, as the editor tests measure it.
double knobFrameDistance (const std::vector<uint32_t>& shot, int k)
{
	// Loaded once on the first call and reused across all 80 frame comparisons.
	static cairo_surface_t* panel = cairo_image_surface_create_from_png (
	    (std::string (FERROWIND_BUNDLE_PATH) + "/Contents/Resources/container_ferrowind.png")
	        .c_str ());
	static cairo_surface_t* knob = cairo_image_surface_create_from_png (
	    (std::string (FERROWIND_BUNDLE_PATH) + "/Contents/Resources/chickenhead2.png").c_str ());
	cairo_surface_t* s = cairo_image_surface_create (CAIRO_FORMAT_RGB24, 42, 42);
	cairo_t* cr = cairo_create (s);
	cairo_set_source_surface (cr, panel, -(130 + 16), -(60 + 22));
	cairo_paint (cr);
	// The knob artwork is a vertical film strip of 42-pixel frames, so shifting it up by k * 42
	// shows frame k over the panel background.
	cairo_set_source_surface (cr, knob, 0, -k * 42);
	cairo_paint (cr);
	cairo_destroy (cr);
	cairo_surface_flush (s);
	const unsigned char* data = cairo_image_surface_get_data (s);
	double sum = 0;
	for (int y = 0; y < 42; ++y)
		for (int x = 0; x < 42; ++x)
		{
			const uint32_t a = reinterpret_cast<const uint32_t*> (
			    data + y * cairo_image_surface_get_stride (s))[x];
			const uint32_t b = shot[static_cast<size_t> ((97 + y) * kWidth + 166 + x)];
			// Compares the blue, green and red bytes in turn, so the result is a mean per-channel
			// difference from 0 to 255.
			for (int c = 0; c < 24; c += 8)
				sum += std::abs (static_cast<int> ((a >> c) & 0xff) -
				                 static_cast<int> ((b >> c) & 0xff));
		}
	cairo_surface_destroy (s);
	return sum / (42 * 42 * 3);
}

int bestKnobFrame (const std::vector<uint32_t>& shot, double& distance)
{
	int best = -1;
	distance = 1e9;
	// Strict < keeps the lowest k on ties. distance returns the best frame's mean difference.
	for (int k = 0; k < 80; ++k)
		if (const double d = knobFrameDistance (shot, k); d < distance)
		{
			distance = d;
			best = k;
		}
	return best;
}

struct Recorded
{
	uint16_t type;
	clap_id param;
	double value;
};

TEST (ClapGui, OpensInTheHostWindowAndItsKnobDragIsAGesture)
{
	// The editor needs a real X server, hence the DISPLAY check.
	ASSERT_NE (std::getenv ("DISPLAY"), nullptr) << "run under xvfb-run";
	clap_test_host_t host;
	clap_test_host_init (&host);
	ASSERT_TRUE (clap_test_host_load (&host, FERROWIND_CLAP_LINK));
	const auto* factory = static_cast<const clap_plugin_factory_t*> (
	    clap_test_host_factory (&host, CLAP_PLUGIN_FACTORY_ID));
	ASSERT_NE (factory, nullptr);
	const clap_plugin_t* plugin =
	    factory->create_plugin (factory, &host.host, "com.kestrune.ferrowindv0030");
	ASSERT_NE (plugin, nullptr);
	ASSERT_TRUE (plugin->init (plugin));
	const auto* gui =
	    static_cast<const clap_plugin_gui_t*> (plugin->get_extension (plugin, CLAP_EXT_GUI));
	const auto* params =
	    static_cast<const clap_plugin_params_t*> (plugin->get_extension (plugin, CLAP_EXT_PARAMS));
	const auto* timers = static_cast<const clap_plugin_timer_support_t*> (
	    plugin->get_extension (plugin, CLAP_EXT_TIMER_SUPPORT));
	const auto* fds = static_cast<const clap_plugin_posix_fd_support_t*> (
	    plugin->get_extension (plugin, CLAP_EXT_POSIX_FD_SUPPORT));
	ASSERT_NE (gui, nullptr);
	ASSERT_NE (params, nullptr);
	ASSERT_NE (timers, nullptr);
	ASSERT_NE (fds, nullptr);

	EXPECT_TRUE (gui->is_api_supported (plugin, CLAP_WINDOW_API_X11, false));
	EXPECT_FALSE (gui->is_api_supported (plugin, CLAP_WINDOW_API_X11, true));
	EXPECT_FALSE (gui->is_api_supported (plugin, CLAP_WINDOW_API_WAYLAND, false));
	const char* api = nullptr;
	bool floating = true;
	ASSERT_TRUE (gui->get_preferred_api (plugin, &api, &floating));
	EXPECT_STREQ (api, CLAP_WINDOW_API_X11);
	EXPECT_FALSE (floating);
	// A host without timers cannot run the editor.
	host.offer_timer_support = false;
	// The refusal is checked first; support is then restored for the real create.
	EXPECT_FALSE (gui->create (plugin, CLAP_WINDOW_API_X11, false));
	host.offer_timer_support = true;
	ASSERT_TRUE (gui->create (plugin, CLAP_WINDOW_API_X11, false));
	uint32_t width = 0, height = 0;
	ASSERT_TRUE (gui->get_size (plugin, &width, &height));
	EXPECT_EQ (width, static_cast<uint32_t> (kWidth));
	EXPECT_EQ (height, static_cast<uint32_t> (kHeight));
	EXPECT_FALSE (gui->can_resize (plugin));
	EXPECT_FALSE (gui->set_size (plugin, 400, 200));
	// Only the fixed size is accepted.
	EXPECT_TRUE (gui->set_size (plugin, kWidth, kHeight));

	// The host sets Gain to 0.3 without processing.
	auto* in = new clap_test_events_t;
	auto* out = new clap_test_events_t;
	clap_test_events_init (in);
	clap_test_events_init (out);
	clap_event_param_value_t gain {};
	gain.header = {sizeof gain, 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0};
	gain.param_id = 0;
	gain.value = 0.3;
	clap_test_events_push (in, &gain.header);
	// flush applies the value without audio processing, so the editor must show it straight away.
	params->flush (plugin, &in->input, &out->output);

	HostWindow window;
	ASSERT_NE (window.window (), 0u);
	clap_window_t parent {};
	parent.api = CLAP_WINDOW_API_X11;
	parent.x11 = window.window ();
	ASSERT_TRUE (gui->set_parent (plugin, &parent));
	ASSERT_TRUE (gui->show (plugin));
	int timerCount = 0;
	for (bool used : host.timer_used)
		timerCount += used;
	// The editor registers exactly one timer with the host.
	EXPECT_EQ (timerCount, 1);
	EXPECT_GE (host.fd_count, 1); // the editor's X connection

	// The host's loop: its timers, the descriptors it watches, flushes the plug-in asked for.
	std::vector<Recorded> recorded;
	// One host loop pass polls the watched descriptors for up to 10 ms, then sends readable ones
	// to on_fd. It fires every registered timer on each pass whatever its period, and drains the
	// host window. When the plugin has asked for a flush, it clears both queues, flushes, and
	// records value and gesture events in order.
	const auto run = [&] (int milliseconds) {
		const auto end =
		    std::chrono::steady_clock::now () + std::chrono::milliseconds (milliseconds);
		while (std::chrono::steady_clock::now () < end)
		{
			std::vector<pollfd> watched;
			for (int i = 0; i < host.fd_count; ++i)
				watched.push_back ({host.fds[i], POLLIN, 0});
			::poll (watched.data (), watched.size (), 10);
			for (const pollfd& p : watched)
				if (p.revents & POLLIN)
					fds->on_fd (plugin, p.fd, CLAP_POSIX_FD_READ);
			for (clap_id t = 0; t < CLAP_TEST_MAX_TIMERS; ++t)
				if (host.timer_used[t])
					timers->on_timer (plugin, t);
			window.drain ();
			if (host.flush_requests > 0)
			{
				host.flush_requests = 0;
				clap_test_events_clear (in);
				clap_test_events_clear (out);
				params->flush (plugin, &in->input, &out->output);
				for (uint32_t k = 0; k < out->count; ++k)
				{
					const clap_event_header_t* h = clap_test_events_get (out, k);
					if (h->type == CLAP_EVENT_PARAM_VALUE)
						recorded.push_back (
						    {h->type,
						     reinterpret_cast<const clap_event_param_value_t*> (h)->param_id,
						     reinterpret_cast<const clap_event_param_value_t*> (h)->value});
					else if (h->type == CLAP_EVENT_PARAM_GESTURE_BEGIN ||
					         h->type == CLAP_EVENT_PARAM_GESTURE_END)
						recorded.push_back (
						    {h->type,
						     reinterpret_cast<const clap_event_param_gesture_t*> (h)->param_id, 0});
				}
			}
		}
	};
	// Gives the editor 400 ms of timer and descriptor callbacks to draw before the screenshot.
	run (400);
	std::vector<uint32_t> shot = window.screenshot ();
	ASSERT_EQ (shot.size (), static_cast<size_t> (kWidth * kHeight));
	savePng (shot, CLAP_GUI_SCREENSHOT);
	double distance = 0;
	// The knob shows frame floor(value * 79) out of 80; 0.3 * 79 = 23.7 gives frame 23.
	EXPECT_EQ (bestKnobFrame (shot, distance), static_cast<int> (std::floor (0.3 * 79)));
	EXPECT_LT (distance, 2.0);

	// Dragging Gain up 40 pixels: +40 / 200 of the range, as a gesture.
	ASSERT_EQ (std::system ("xdotool mousemove --sync 187 118 mousedown 1 mousemove --sync 187 100 "
	                        "mousemove --sync 187 78 mouseup 1"),
	           0);
	run (300);
	// A begin, at least one value and an end.
	ASSERT_GE (recorded.size (), 3u);
	EXPECT_EQ (recorded.front ().type, CLAP_EVENT_PARAM_GESTURE_BEGIN);
	EXPECT_EQ (recorded.back ().type, CLAP_EVENT_PARAM_GESTURE_END);
	int begins = 0, ends = 0;
	double last = -1;
	for (const Recorded& r : recorded)
	{
		EXPECT_EQ (r.param, 0u);
		begins += r.type == CLAP_EVENT_PARAM_GESTURE_BEGIN;
		ends += r.type == CLAP_EVENT_PARAM_GESTURE_END;
		if (r.type == CLAP_EVENT_PARAM_VALUE)
			last = r.value;
	}
	EXPECT_EQ (begins, 1);
	EXPECT_EQ (ends, 1);
	// 0.011 allows about two pixels of drag, each worth 1/200.
	EXPECT_NEAR (last, 0.5, 0.011);
	double now = -1;
	ASSERT_TRUE (params->get_value (plugin, 0, &now));
	// Exact equality: the host's value is the last one the editor sent.
	EXPECT_EQ (now, last);
	shot = window.screenshot ();
	// 0.5 * 79 = 39.5 gives frame 39.
	EXPECT_EQ (bestKnobFrame (shot, distance), static_cast<int> (std::floor (0.5 * 79)));

	gui->destroy (plugin);
	// Destroying the editor must unregister its descriptors and timers from the host.
	EXPECT_EQ (host.fd_count, 0);
	for (bool used : host.timer_used)
		EXPECT_FALSE (used);
	// The instance is destroyed before the checks and the unload, so its teardown calls are
	// counted.
	plugin->destroy (plugin);
	EXPECT_EQ (host.thread_violations, 0) << host.last_violation;
	EXPECT_EQ (host.misbehaving_logs, 0) << host.last_log;
	clap_test_host_unload (&host);
	delete in;
	delete out;
}

} // namespace
} // namespace Ferrowind::Clap::Test
