// The editor through the CLAP gui extension in a Win32 host window (under wine with a display):
// a child of the host's window at its fixed size, painted on its own timer, showing the value
// the host set, and a knob drag reaching the host as a gesture.

#include "tests/clap/ClapTestHost.h"

#include "ui/win32/CGdiplusBitmap.h"
#include "ui/win32/CGdiplusOffscreen.h"
#include "ui/win32/Win32Support.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// The editor's fixed size in pixels. Three things are checked against it: the size the gui
// extension reports, the client area of the host window (built to match), and the client area of
// the editor's child window.
constexpr int kWidth = 855;
constexpr int kHeight = 325;

// 0xAARRGGBB premultiplied pixels, row by row.
struct Pixels
{
	// Pixels are stored row-major with width * height entries, so at (x, y) reads entry y * width
	// + x. Callers keep x and y inside width and height.
	std::vector<uint32_t> data;
	int width {0};
	int height {0};
	uint32_t at (int x, int y) const { return data[static_cast<size_t> (y * width + x)]; }
};

// Returns an empty Pixels (width and height zero) when the PNG fails to load. Otherwise it holds
// the whole image as premultiplied ARGB.
Pixels readPng (const char* name)
{
	Pixels p;
	const std::string path = std::string (FERROWIND_SOURCE_DIR) + "/resources/ui/" + name;
	std::unique_ptr<VSTGUI::CGdiplusBitmap> bitmap (VSTGUI::CGdiplusBitmap::fromFile (path));
	if (!bitmap)
		return p;
	p.width = static_cast<int> (bitmap->getSize ().x);
	p.height = static_cast<int> (bitmap->getSize ().y);
	p.data.resize (static_cast<size_t> (p.width * p.height));
	Gdiplus::BitmapData data {};
	data.Width = static_cast<UINT> (p.width);
	data.Height = static_cast<UINT> (p.height);
	// Stride is bytes per row: 4 bytes per 32-bit pixel with no padding, so a 42-pixel-wide image
	// has rows of 168 bytes.
	data.Stride = p.width * 4;
	data.PixelFormat = PixelFormat32bppPARGB;
	data.Scan0 = p.data.data ();
	Gdiplus::Rect all (0, 0, p.width, p.height);
	// With ImageLockModeUserInputBuf, GDI+ converts the image to PARGB straight into the buffer
	// Scan0 points at, which is p.data. No separate copy loop is needed, and UnlockBits just ends
	// the lock.
	bitmap->get ()->LockBits (&all, Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeUserInputBuf,
	                          PixelFormat32bppPARGB, &data);
	bitmap->get ()->UnlockBits (&data);
	return p;
}

// Returns null when no window can be created, which the test reports as a missing display.
HWND hostWindow ()
{
	WNDCLASSEXW wc {};
	wc.cbSize = sizeof wc;
	wc.lpfnWndProc = DefWindowProcW;
	wc.hInstance = ::GetModuleHandleW (nullptr);
	wc.lpszClassName = L"FerrowindClapTestHost";
	::RegisterClassExW (&wc);
	// AdjustWindowRect grows the rect by the frame and caption, so the client area, where the
	// editor's child sits, is exactly kWidth × kHeight.
	RECT r {0, 0, kWidth, kHeight};
	::AdjustWindowRect (&r, WS_OVERLAPPEDWINDOW, FALSE);
	return ::CreateWindowExW (0, wc.lpszClassName, L"Ferrowind CLAP test host",
	                          WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, r.right - r.left,
	                          r.bottom - r.top, nullptr, nullptr, wc.hInstance, nullptr);
}

// Returns an empty Pixels for a null handle or a failed GetClientRect. Otherwise it BitBlts the
// client area into a 32-bit DIB and copies it out.
Pixels capture (HWND target)
{
	Pixels p;
	RECT r {};
	if (!target || !::GetClientRect (target, &r))
		return p;
	p.width = r.right;
	p.height = r.bottom;
	p.data.resize (static_cast<size_t> (p.width * p.height));
	HDC windowDC = ::GetDC (target);
	HDC memoryDC = ::CreateCompatibleDC (windowDC);
	BITMAPINFO info {};
	info.bmiHeader.biSize = sizeof info.bmiHeader;
	info.bmiHeader.biWidth = p.width;
	// A negative height makes the DIB top-down, so its row 0 is the window's top row, matching the
	// row order of Pixels.
	info.bmiHeader.biHeight = -p.height;
	info.bmiHeader.biPlanes = 1;
	info.bmiHeader.biBitCount = 32;
	void* bits = nullptr;
	HBITMAP dib = ::CreateDIBSection (memoryDC, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
	HGDIOBJ old = ::SelectObject (memoryDC, dib);
	::BitBlt (memoryDC, 0, 0, p.width, p.height, windowDC, 0, 0, SRCCOPY);
	::GdiFlush ();
	const auto* source = static_cast<const uint32_t*> (bits);
	// The top byte of a GDI screen copy carries no alpha, so each pixel is marked fully opaque.
	// bestKnobFrame only compares the lower three bytes anyway.
	for (size_t i = 0; i < p.data.size (); ++i)
		p.data[i] = source[i] | 0xff000000u;
	::SelectObject (memoryDC, old);
	::DeleteObject (dib);
	::DeleteDC (memoryDC);
	::ReleaseDC (target, windowDC);
	return p;
}

// Mean absolute difference between the window at the Gain knob and film-strip frame k of its
// knob over the panel artwork behind it, as the Win32 editor test measures it.
int bestKnobFrame (const Pixels& shot, double& distance)
{
	// Function-local statics: both PNGs are decoded on the first call and reused by later calls.
	static const Pixels panel = readPng ("container_ferrowind.png");
	static const Pixels knob = readPng ("chickenhead2.png");
	int best = -1;
	distance = 1e9;
	// The film strip holds 80 frames of 42 × 42 pixels stacked vertically, so frame k occupies
	// rows k * 42 through k * 42 + 41.
	for (int k = 0; k < 80; ++k)
	{
		double sum = 0;
		for (int y = 0; y < 42; ++y)
			for (int x = 0; x < 42; ++x)
			{
				// The panel artwork is sampled at (146, 82) plus the offset, and the window at
				// (166, 97) plus the offset.
				const uint32_t back = panel.at (130 + 16 + x, 60 + 22 + y),
				               front = knob.at (x, k * 42 + y);
				const uint32_t seen = shot.at (166 + x, 97 + y);
				const int alpha = static_cast<int> (front >> 24);
				// c takes the values 0, 8 and 16: the blue, green and red bytes. Alpha, at bit 24,
				// is left out of the distance.
				for (int c = 0; c < 24; c += 8)
				{
					// Premultiplied "over" per channel, rounded: front + back * (255 - alpha) /
					// 255. Example: front 100, alpha 128, back 200 gives 100 + (200 * 127 + 127) /
					// 255 = 100 + 100 = 200.
					const int expected =
					    static_cast<int> ((front >> c) & 0xff) +
					    (static_cast<int> ((back >> c) & 0xff) * (255 - alpha) + 127) / 255;
					sum += std::abs (expected - static_cast<int> ((seen >> c) & 0xff));
				}
			}
		// The mean is over 42 * 42 * 3 = 5292 channel samples. The strict < keeps the lower frame
		// number on a tie.
		if (sum / (42 * 42 * 3) < distance)
		{
			distance = sum / (42 * 42 * 3);
			best = k;
		}
	}
	return best;
}

TEST (ClapGuiWin32, OpensInTheHostWindowAndItsKnobDragIsAGesture)
{
	// Kept alive for the whole test, ahead of the first GDI+ use in readPng and the optional
	// screenshot write.
	VSTGUI::CGdiplusUser gdiplus;
	clap_test_host_t host;
	clap_test_host_init (&host);
	ASSERT_TRUE (clap_test_host_load (&host, FERROWIND_BUNDLE_BINARY));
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
	ASSERT_NE (gui, nullptr);
	// Matches ClapModuleTest, where timer support is offered only outside _WIN32. Here the editor
	// has to paint without host timers.
	EXPECT_EQ (plugin->get_extension (plugin, CLAP_EXT_TIMER_SUPPORT), nullptr);
	EXPECT_TRUE (gui->is_api_supported (plugin, CLAP_WINDOW_API_WIN32, false));
	EXPECT_FALSE (gui->is_api_supported (plugin, CLAP_WINDOW_API_X11, false));
	ASSERT_TRUE (gui->create (plugin, CLAP_WINDOW_API_WIN32, false));
	uint32_t width = 0, height = 0;
	ASSERT_TRUE (gui->get_size (plugin, &width, &height));
	EXPECT_EQ (width, static_cast<uint32_t> (kWidth));
	EXPECT_EQ (height, static_cast<uint32_t> (kHeight));

	// in carries the host's edits and out collects what the plug-in sends back. The same two lists
	// are reused by each flush inside run.
	auto* in = new clap_test_events_t;
	auto* out = new clap_test_events_t;
	clap_test_events_init (in);
	clap_test_events_init (out);
	clap_event_param_value_t gain {};
	gain.header = {sizeof gain, 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0};
	gain.param_id = 0;
	// Gain is set before the editor opens, so the knob should first show 0.3: frame floor(0.3 *
	// 79) = floor(23.7) = 23.
	gain.value = 0.3;
	clap_test_events_push (in, &gain.header);
	params->flush (plugin, &in->input, &out->output);

	HWND window = hostWindow ();
	ASSERT_NE (window, nullptr) << "no window: run with a display";
	clap_window_t parent {};
	parent.api = CLAP_WINDOW_API_WIN32;
	parent.win32 = window;
	ASSERT_TRUE (gui->set_parent (plugin, &parent));
	ASSERT_TRUE (gui->show (plugin));

	// The host's message loop, and the flushes the plug-in asks for.
	int begins = 0, ends = 0;
	double last = -1;
	// Pumps the thread's messages until the time runs out, waiting up to 5 ms when the queue is
	// empty. Whenever the plug-in has requested a flush, it flushes with empty input and tallies
	// the gesture begin and end events. It also keeps the value of the last parameter-value event.
	const auto run = [&] (int milliseconds) {
		const auto end =
		    std::chrono::steady_clock::now () + std::chrono::milliseconds (milliseconds);
		while (std::chrono::steady_clock::now () < end)
		{
			MSG msg;
			if (::PeekMessageW (&msg, nullptr, 0, 0, PM_REMOVE))
			{
				::TranslateMessage (&msg);
				::DispatchMessageW (&msg);
			}
			else
				::MsgWaitForMultipleObjects (0, nullptr, FALSE, 5, QS_ALLINPUT);
			if (host.flush_requests == 0)
				continue;
			// The counter is zeroed before flushing, so a request raised during this flush starts
			// a new round instead of being lost.
			host.flush_requests = 0;
			clap_test_events_clear (in);
			clap_test_events_clear (out);
			params->flush (plugin, &in->input, &out->output);
			for (uint32_t k = 0; k < out->count; ++k)
			{
				const clap_event_header_t* h = clap_test_events_get (out, k);
				// A bool adds as 0 or 1, so each begin or end event counts once.
				begins += h->type == CLAP_EVENT_PARAM_GESTURE_BEGIN;
				ends += h->type == CLAP_EVENT_PARAM_GESTURE_END;
				if (h->type == CLAP_EVENT_PARAM_VALUE)
					last = reinterpret_cast<const clap_event_param_value_t*> (h)->value;
			}
		}
	};
	// 400 ms lets the editor create its child window and paint before the size and pixels are
	// checked.
	run (400);
	// The first child of the host window is the window the editor created in set_parent.
	HWND child = ::GetWindow (window, GW_CHILD);
	ASSERT_NE (child, nullptr);
	RECT client {};
	::GetClientRect (child, &client);
	EXPECT_EQ (client.right, kWidth);
	EXPECT_EQ (client.bottom, kHeight);
	const Pixels shot = capture (child);
	// Setting this variable to a path writes the captured client area there as a PNG.
	// PixelFormat32bppRGB ignores the forced top byte.
	if (const char* path = std::getenv ("FERROWIND_CLAP_WIN32_SCREENSHOT"))
	{
		Gdiplus::Bitmap bitmap (
		    shot.width, shot.height, shot.width * 4, PixelFormat32bppRGB,
		    reinterpret_cast<BYTE*> (const_cast<uint32_t*> (shot.data.data ())));
		VSTGUI::writeGdiplusPNG (bitmap, path);
	}
	double distance = 0;
	EXPECT_EQ (bestKnobFrame (shot, distance), static_cast<int> (std::floor (0.3 * 79)));
	// The matched frame must agree with the composite to within an average of 2 levels per colour
	// channel.
	EXPECT_LT (distance, 2.0);

	// Dragging Gain down 40 pixels: -40 / 200 of the range, one gesture.
	::PostMessageW (child, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM (187, 118));
	::PostMessageW (child, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM (187, 140));
	::PostMessageW (child, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM (187, 158));
	::PostMessageW (child, WM_LBUTTONUP, 0, MAKELPARAM (187, 158));
	// The posted button and move messages are delivered by run's own message loop. Any flush
	// requests they cause are served there too.
	run (300);
	EXPECT_EQ (begins, 1);
	EXPECT_EQ (ends, 1);
	// The 40-pixel drag is -40 / 200 = -0.2 of the range, so 0.3 falls to 0.1. The tolerance
	// allows for the pixel-to-value rounding.
	EXPECT_NEAR (last, 0.1, 0.011);
	double now = -1;
	ASSERT_TRUE (params->get_value (plugin, 0, &now));
	// The value the plug-in reports afterwards is exactly the last value it sent in an event, not
	// merely close to it.
	EXPECT_EQ (now, last);

	gui->destroy (plugin);
	// Destroying the gui must remove the editor's child from the host window.
	EXPECT_EQ (::GetWindow (window, GW_CHILD), nullptr);
	plugin->destroy (plugin);
	::DestroyWindow (window);
	// These counters are checked after destroy, so every call made during the whole test is
	// covered.
	EXPECT_EQ (host.thread_violations, 0) << host.last_violation;
	EXPECT_EQ (host.misbehaving_logs, 0) << host.last_log;
	clap_test_host_unload (&host);
	// The event lists are freed only after the plug-in and module are gone.
	delete in;
	delete out;
}

} // namespace
