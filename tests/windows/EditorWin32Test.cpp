// The real plug-in's window, opened through the built DLL as a Windows host opens it: a child
// of the host's window, painted on the 50 ms timer, driven by mouse messages, checked on
// captures of the window (run under wine with a display).

#include <gtest/gtest.h>

#include "ui/win32/CGdiplusBitmap.h"
#include "ui/win32/CGdiplusOffscreen.h"
#include "ui/win32/Win32Support.h"

#include "sdk/hosting/PlugInstance.h"
#include "sdk/hosting/PluginModule.h"

#include "pluginterfaces/gui/iplugview.h"

#include <windows.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using namespace Ferrowind::Host;
using namespace Steinberg;
using namespace Steinberg::Vst;

// These are the editor's expected client size. They are checked against getSize and the child
// window, and they bound the scan for the menu.
constexpr int kWidth = 855;
constexpr int kHeight = 325;
constexpr ParamID kGain = 0;
constexpr ParamID kCab = 25;

// 0xAARRGGBB premultiplied pixels, row by row.
struct Pixels
{
	std::vector<uint32_t> data;
	int width {0};
	int height {0};
	// Pixels are stored row by row, so at (2, 1) in an image 4 wide reads data[6].
	uint32_t at (int x, int y) const { return data[static_cast<size_t> (y * width + x)]; }
};

// This loads the artwork from the source tree and returns an empty Pixels when the file cannot be
// read.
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
	// A stride of four bytes per pixel with no row padding matches the packed layout of Pixels.
	data.Stride = p.width * 4;
	data.PixelFormat = PixelFormat32bppPARGB;
	data.Scan0 = p.data.data ();
	Gdiplus::Rect all (0, 0, p.width, p.height);
	// A read lock with a user-supplied buffer makes GDI+ convert the image to premultiplied ARGB
	// directly into p.data. The unlock only ends the lock.
	bitmap->get ()->LockBits (&all, Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeUserInputBuf,
	                          PixelFormat32bppPARGB, &data);
	bitmap->get ()->UnlockBits (&data);
	return p;
}

// The host: a top-level window whose client area takes the editor, and its IPlugFrame.
class CWin32TestHost : public IPlugFrame
{
public:
	// The window class uses DefWindowProcW, so the host window has no behaviour of its own.
	// RegisterClassExW is not checked, so a later host in the same process goes on with the class
	// the first one registered.
	CWin32TestHost ()
	{
		WNDCLASSEXW wc {};
		wc.cbSize = sizeof wc;
		wc.lpfnWndProc = DefWindowProcW;
		wc.hInstance = ::GetModuleHandleW (nullptr);
		wc.lpszClassName = L"FerrowindTestHost";
		::RegisterClassExW (&wc);
		// AdjustWindowRect widens the rectangle by the frame and caption, so the client area comes
		// out at exactly kWidth by kHeight.
		RECT r {0, 0, kWidth, kHeight};
		::AdjustWindowRect (&r, WS_OVERLAPPEDWINDOW, FALSE);
		m_hwnd = ::CreateWindowExW (0, wc.lpszClassName, L"Ferrowind test host",
		                            WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, r.right - r.left,
		                            r.bottom - r.top, nullptr, nullptr, wc.hInstance, nullptr);
	}
	~CWin32TestHost ()
	{
		if (m_hwnd)
			::DestroyWindow (m_hwnd);
	}
	HWND window () const { return m_hwnd; }
	// This is the editor's window once the view is attached, and null before attaching and after
	// removal.
	HWND child () const { return ::GetWindow (m_hwnd, GW_CHILD); }

	// The host's message loop for a while: the editor's timer and mouse messages are served here.
	void run (int milliseconds)
	{
		const auto end =
		    std::chrono::steady_clock::now () + std::chrono::milliseconds (milliseconds);
		while (std::chrono::steady_clock::now () < end)
		{
			// One message at a time: under wine a paint may outlast a timer tick, so the queue
			// is rarely empty.
			MSG msg;
			// Messages posted by click and by the tests are delivered only here, so a test must
			// call run after posting them.
			if (::PeekMessageW (&msg, nullptr, 0, 0, PM_REMOVE))
			{
				::TranslateMessage (&msg);
				::DispatchMessageW (&msg);
			}
			else
				::MsgWaitForMultipleObjects (0, nullptr, FALSE, 5, QS_ALLINPUT);
		}
	}

	// What the plug-in's window shows.
	Pixels capture () const
	{
		// It returns an empty Pixels when there is no child window or its client rectangle cannot
		// be read.
		Pixels p;
		HWND target = child ();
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
		// A negative height makes the DIB top-down, so row 0 is the window's top row, as in
		// Pixels.
		info.bmiHeader.biHeight = -p.height;
		info.bmiHeader.biPlanes = 1;
		info.bmiHeader.biBitCount = 32;
		void* bits = nullptr;
		HBITMAP dib = ::CreateDIBSection (memoryDC, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
		HGDIOBJ old = ::SelectObject (memoryDC, dib);
		::BitBlt (memoryDC, 0, 0, p.width, p.height, windowDC, 0, 0, SRCCOPY);
		::GdiFlush ();
		const auto* source = static_cast<const uint32_t*> (bits);
		// The top byte is forced to opaque so that captures compare with the composited
		// expectations and save as opaque images.
		for (size_t i = 0; i < p.data.size (); ++i)
			p.data[i] = source[i] | 0xff000000u;
		::SelectObject (memoryDC, old);
		::DeleteObject (dib);
		::DeleteDC (memoryDC);
		::ReleaseDC (target, windowDC);
		return p;
	}

	// It posts the button-down and then the button-up at the same client point. The up message
	// carries no button flags.
	void click (UINT down, UINT up, WPARAM buttons, int x, int y)
	{
		::PostMessageW (child (), down, buttons, MAKELPARAM (x, y));
		::PostMessageW (child (), up, 0, MAKELPARAM (x, y));
	}

	int resizeRequests {0};

	// It counts each resize request and refuses every one. The first test expects none, because
	// the editor is attached at its own size.
	tresult PLUGIN_API resizeView (IPlugView*, ViewRect*) override
	{
		++resizeRequests;
		return kResultFalse;
	}
	tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override
	{
		if (FUnknownPrivate::iidEqual (iid, IPlugFrame::iid) ||
		    FUnknownPrivate::iidEqual (iid, FUnknown::iid))
		{
			*obj = static_cast<IPlugFrame*> (this);
			return kResultOk;
		}
		*obj = nullptr;
		return kNoInterface;
	}
	// The frame is a stack object that is never deleted through release, so the reference count is
	// fixed at 1.
	uint32 PLUGIN_API addRef () override { return 1; }
	uint32 PLUGIN_API release () override { return 1; }

private:
	HWND m_hwnd {nullptr};
};

// Mean absolute difference between the window at the Gain knob and film-strip frame k of
// chickenhead2 composited over the panel artwork behind it.
double knobFrameDistance (const Pixels& shot, int k)
{
	// These are loaded once per process and shared by every call. The film strip stacks 42-pixel
	// frames vertically, so frame k starts at row k * 42.
	static const Pixels panel = readPng ("container_ferrowind.png");
	static const Pixels knob = readPng ("chickenhead2.png");
	double sum = 0;
	for (int y = 0; y < 42; ++y)
		for (int x = 0; x < 42; ++x)
		{
			const uint32_t back = panel.at (130 + 16 + x, 60 + 22 + y),
			               front = knob.at (x, k * 42 + y);
			const uint32_t seen = shot.at (166 + x, 97 + y);
			const int alpha = static_cast<int> (front >> 24);
			// c takes the values 0, 8 and 16, which are the blue, green and red bytes. Alpha is
			// not compared.
			for (int c = 0; c < 24; c += 8)
			{
				// This is premultiplied "over" with rounding. For a front channel of 100, alpha
				// 128 and back 200: 100 + (200 * 127 + 127) / 255 = 100 + 100 = 200.
				const int expected =
				    static_cast<int> ((front >> c) & 0xff) +
				    (static_cast<int> ((back >> c) & 0xff) * (255 - alpha) + 127) / 255;
				sum += std::abs (expected - static_cast<int> ((seen >> c) & 0xff));
			}
		}
	// The mean is taken over 42 * 42 pixels times 3 channels, which is 5292 samples, so the result
	// is in channel units from 0 to 255.
	return sum / (42 * 42 * 3);
}

// It tries all 80 frames (0 to 79) and returns the one with the smallest distance, keeping the
// earlier frame on a tie. That smallest distance is written to distance. The tests expect frame
// floor(value * 79), so a value of 0.3 gives floor(23.7) = 23.
int bestKnobFrame (const Pixels& shot, double& distance)
{
	int best = -1;
	distance = 1e9;
	for (int k = 0; k < 80; ++k)
		if (const double d = knobFrameDistance (shot, k); d < distance)
		{
			distance = d;
			best = k;
		}
	return best;
}

void savePng (const Pixels& p, const char* path)
{
	VSTGUI::CGdiplusUser gdiplus;
	// The bitmap wraps p.data in place, and its format has no alpha, so the top byte is ignored
	// when saving.
	Gdiplus::Bitmap bitmap (p.width, p.height, p.width * 4, PixelFormat32bppRGB,
	                        reinterpret_cast<BYTE*> (const_cast<uint32_t*> (p.data.data ())));
	VSTGUI::writeGdiplusPNG (bitmap, path);
}

int count (const std::vector<ComponentHandler::Edit>& edits, ComponentHandler::Edit::Kind kind,
           ParamID id)
{
	int n = 0;
	// Each matching edit adds its bool as 0 or 1.
	for (const auto& e : edits)
		n += e.kind == kind && e.id == id;
	return n;
}

TEST (EditorWin32, OpensInTheHostWindowPaintsOnItsTimerAndTakesTheMouse)
{
	VSTGUI::CGdiplusUser gdiplus;
	std::string error;
	auto module = PluginModule::load (FERROWIND_BUNDLE_PATH, error);
	ASSERT_TRUE (module) << error;
	auto plug = PlugInstance::create (module->factory (), error);
	ASSERT_TRUE (plug) << error;
	ASSERT_TRUE (plug->start (48000, 256, 2));
	IEditController* controller = plug->controller ();
	// The value is set before the view is created, so the first paint must already show it.
	controller->setParamNormalized (kGain, 0.3);

	CWin32TestHost host;
	ASSERT_NE (host.window (), nullptr) << "no window: run with a display";
	IPlugView* view = controller->createView ("editor");
	ASSERT_NE (view, nullptr);
	EXPECT_EQ (view->isPlatformTypeSupported (kPlatformTypeHWND), kResultTrue);
	EXPECT_EQ (view->isPlatformTypeSupported (kPlatformTypeX11EmbedWindowID), kResultFalse);
	ViewRect size {};
	ASSERT_EQ (view->getSize (&size), kResultOk);
	EXPECT_EQ (size.getWidth (), kWidth);
	EXPECT_EQ (size.getHeight (), kHeight);
	view->setFrame (&host);
	ASSERT_EQ (view->attached (host.window (), kPlatformTypeHWND), kResultOk);
	// This gives the editor's timer time to paint before anything is captured.
	host.run (400);

	// One child window of the host's, at the editor's size.
	ASSERT_NE (host.child (), nullptr);
	EXPECT_EQ (::GetParent (host.child ()), host.window ());
	RECT client {};
	::GetClientRect (host.child (), &client);
	EXPECT_EQ (client.right, kWidth);
	EXPECT_EQ (client.bottom, kHeight);
	EXPECT_EQ (host.resizeRequests, 0);

	// The Gain knob shows the film-strip frame of its parameter.
	Pixels first = host.capture ();
	ASSERT_EQ (first.width, kWidth);
	ASSERT_EQ (first.height, kHeight);
	if (const char* path = std::getenv ("FERROWIND_WIN32_SCREENSHOT"))
		savePng (first, path);
	double distance = 0;
	EXPECT_EQ (bestKnobFrame (first, distance), static_cast<int> (std::floor (0.3 * 79)));
	// The knob must match frame 23 to within 2 of 255 per channel on average.
	EXPECT_LT (distance, 2.0);

	// A value the host sets shows on the next timer repaint.
	controller->setParamNormalized (kGain, 0.7);
	host.run (200);
	EXPECT_EQ (bestKnobFrame (host.capture (), distance), static_cast<int> (std::floor (0.7 * 79)));

	// Dragging the knob down 40 pixels in linear mode: -40 / 200 of the range, one edit gesture.
	plug->handler ().clear ();
	::PostMessageW (host.child (), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM (187, 118));
	::PostMessageW (host.child (), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM (187, 140));
	::PostMessageW (host.child (), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM (187, 158));
	::PostMessageW (host.child (), WM_LBUTTONUP, 0, MAKELPARAM (187, 158));
	// The four posted messages are handled only while this loop runs. 0.7 - 40 / 200 = 0.5, which
	// is the value checked below.
	host.run (300);
	auto edits = plug->handler ().edits ();
	EXPECT_EQ (count (edits, ComponentHandler::Edit::kBegin, kGain), 1);
	EXPECT_GE (count (edits, ComponentHandler::Edit::kPerform, kGain), 1);
	EXPECT_EQ (count (edits, ComponentHandler::Edit::kEnd, kGain), 1);
	EXPECT_NEAR (controller->getParamNormalized (kGain), 0.5, 0.011);
	// No window may keep the mouse capture once the button is up.
	EXPECT_EQ (::GetCapture (), nullptr);
	EXPECT_EQ (bestKnobFrame (host.capture (), distance), static_cast<int> (std::floor (0.5 * 79)));

	// The wheel over the knob turns it.
	const double beforeWheel = controller->getParamNormalized (kGain);
	// WM_MOUSEWHEEL carries screen coordinates, so the knob's client point is converted first. One
	// WHEEL_DELTA is a single notch.
	POINT screen {187, 118};
	::ClientToScreen (host.child (), &screen);
	::PostMessageW (host.child (), WM_MOUSEWHEEL, MAKEWPARAM (0, WHEEL_DELTA),
	                MAKELPARAM (screen.x, screen.y));
	host.run (150);
	EXPECT_GT (controller->getParamNormalized (kGain), beforeWheel);

	// The Cab menu opens as a list drawn over the editor; its last entry sets the last cabinet.
	Pixels closed = host.capture ();
	host.click (WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON, 317, 180);
	host.run (200);
	Pixels open = host.capture ();
	// This scans for the box of pixels that differ between the closed and open captures. Only the
	// top, bottom and left edges are kept.
	int top = kHeight, bottom = -1, left = kWidth;
	for (int y = 0; y < kHeight; ++y)
		for (int x = 0; x < kWidth; ++x)
			if (open.at (x, y) != closed.at (x, y))
			{
				top = std::min (top, y);
				bottom = std::max (bottom, y);
				left = std::min (left, x);
			}
	// bottom > top requires at least two changed rows. Otherwise top stays kHeight and bottom
	// stays -1.
	ASSERT_GT (bottom, top) << "no menu drawn";
	if (const char* path = std::getenv ("FERROWIND_WIN32_SCREENSHOT"))
		savePng (open, (std::string (path) + ".menu.png").c_str ());
	plug->handler ().clear ();
	// The click lands 10 pixels inside the list's left edge and 6 pixels above its bottom, which
	// is inside the last entry. A normalized value of 1.0 then means the last cabinet.
	host.click (WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON, left + 10, bottom - 6);
	host.run (200);
	edits = plug->handler ().edits ();
	EXPECT_GE (count (edits, ComponentHandler::Edit::kPerform, kCab), 1);
	EXPECT_DOUBLE_EQ (controller->getParamNormalized (kCab), 1.0);

	EXPECT_EQ (view->removed (), kResultOk);
	// Removing the view destroys its child window.
	EXPECT_EQ (host.child (), nullptr);
	view->setFrame (nullptr);
	view->release ();
}

TEST (EditorWin32, ClosingAndReopeningReleasesEverything)
{
	VSTGUI::CGdiplusUser gdiplus;
	std::string error;
	auto module = PluginModule::load (FERROWIND_BUNDLE_PATH, error);
	ASSERT_TRUE (module) << error;
	auto plug = PlugInstance::create (module->factory (), error);
	ASSERT_TRUE (plug) << error;
	IEditController* controller = plug->controller ();
	// The lookup finds the DLL that holds GetPluginFactory without raising its reference count, so
	// the check below can query the class the plug-in registers in its own module.
	HMODULE dll = nullptr;
	::GetModuleHandleExW (GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
	                          GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
	                      static_cast<LPCWSTR> (module->symbol ("GetPluginFactory")), &dll);
	ASSERT_NE (dll, nullptr);
	WNDCLASSEXW info {};
	// GetClassInfoExW needs cbSize to be set.
	info.cbSize = sizeof info;

	CWin32TestHost host;
	ASSERT_NE (host.window (), nullptr) << "no window: run with a display";
	// Each round starts GDI+ and the window class afresh and ends them.
	for (const double gain : {0.2, 0.9})
	{
		controller->setParamNormalized (kGain, gain);
		IPlugView* view = controller->createView ("editor");
		ASSERT_NE (view, nullptr);
		view->setFrame (&host);
		ASSERT_EQ (view->attached (host.window (), kPlatformTypeHWND), kResultOk);
		// The editor's frame class must exist while the view is attached.
		EXPECT_TRUE (::GetClassInfoExW (dll, L"FerrowindFrame", &info));
		host.run (300);
		double distance = 0;
		EXPECT_EQ (bestKnobFrame (host.capture (), distance),
		           static_cast<int> (std::floor (gain * 79)));
		EXPECT_EQ (view->removed (), kResultOk);
		view->setFrame (nullptr);
		view->release ();
		EXPECT_EQ (host.child (), nullptr);
		// After removal and release, the class must be gone again, so the next round registers it
		// afresh.
		EXPECT_FALSE (::GetClassInfoExW (dll, L"FerrowindFrame", &info));
		// This pumps the queue before the next round attaches a new view.
		host.run (100);
	}
}

} // namespace
