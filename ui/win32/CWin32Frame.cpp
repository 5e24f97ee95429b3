/*
 * Runs an editor frame as a Win32 child window of the host's window, turning its messages into
 * calls on IPlatformFrameCallback. Views draw through GDI+ into a DIB section, and on WM_PAINT
 * only the dirty part of that DIB is copied to the window. Invalidations made while the callback
 * is drawing are held in m_deferred and only reach the window on the next redrawNow. The window
 * class is shared and counted across frames, and the window's user data points back at its frame
 * only between construction and destruction or WM_NCDESTROY.
 */
#include "ui/win32/CWin32Frame.h"

#include "ui/CButtonState.h"
#include "ui/win32/CGdiplusDrawContext.h"

#include <windowsx.h>

#include <algorithm>
#include <cmath>

namespace VSTGUI {

namespace {

constexpr wchar_t kClassName[] = L"FerrowindFrame";
// The class is registered by the module while any frame exists: a class left registered
// would point at window code that goes when the module is unloaded.
int s_frames = 0;

void registerClass (WNDPROC procedure)
{
	// Only the first frame registers the class; later frames just add to the count.
	if (s_frames++ > 0)
		return;
	WNDCLASSEXW wc {};
	wc.cbSize = sizeof wc;
	// Without CS_DBLCLKS the window would get no WM_*DBLCLK messages, and double clicks would
	// arrive as two plain presses.
	wc.style = CS_DBLCLKS;
	wc.lpfnWndProc = procedure;
	wc.hInstance = moduleHandle ();
	wc.hCursor = ::LoadCursorW (nullptr, reinterpret_cast<LPCWSTR> (IDC_ARROW));
	wc.lpszClassName = kClassName;
	::RegisterClassExW (&wc);
}

void unregisterClass ()
{
	// The class is unregistered only after the last frame's window has been destroyed, and the
	// destructor calls this after DestroyWindow.
	if (--s_frames == 0)
		::UnregisterClassW (kClassName, moduleHandle ());
}

// The macros read signed values, so points left of or above the window stay negative while the
// mouse is captured.
CPoint pointOf (LPARAM lParam) { return CPoint (GET_X_LPARAM (lParam), GET_Y_LPARAM (lParam)); }

} // namespace

// Only the size is kept; the frame's own rectangle always starts at the origin.
CWin32Frame::CWin32Frame (IPlatformFrameCallback* callback, const CRect& size, HWND parent)
: m_pCallback (callback), m_size (0, 0, size.getWidth (), size.getHeight ())
{
	registerClass (&CWin32Frame::windowProc);
	// At least one pixel in each direction, so a size of 0 x 0 still creates a 1 x 1 window.
	const int width = static_cast<int> (std::max (1.0, m_size.getWidth ()));
	const int height = static_cast<int> (std::max (1.0, m_size.getHeight ()));
	m_hwnd = ::CreateWindowExW (0, kClassName, L"",
	                            WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0,
	                            width, height, parent, nullptr, moduleHandle (), nullptr);
	if (!m_hwnd)
		return;
	// Messages before this (creation) and after the destructor's reset go to DefWindowProc.
	::SetWindowLongPtrW (m_hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR> (this));
	createBackBuffer ();
	invalidRect (m_size);
}

CWin32Frame::~CWin32Frame ()
{
	// User data is cleared first, so messages sent while DestroyWindow runs (such as
	// WM_CAPTURECHANGED and WM_NCDESTROY) go to DefWindowProc instead of this half-destroyed
	// object.
	if (m_hwnd)
	{
		::SetWindowLongPtrW (m_hwnd, GWLP_USERDATA, 0);
		if (::GetCapture () == m_hwnd)
			::ReleaseCapture ();
		::DestroyWindow (m_hwnd);
	}
	releaseBackBuffer ();
	unregisterClass ();
}

void CWin32Frame::createBackBuffer ()
{
	releaseBackBuffer ();
	BITMAPINFO info {};
	info.bmiHeader.biSize = sizeof info.bmiHeader;
	info.bmiHeader.biWidth = static_cast<LONG> (std::max (1.0, m_size.getWidth ()));
	// A negative height makes the DIB top-down, so row 0 is the top row, which is the order the
	// GDI+ bitmap below expects for its scan lines.
	info.bmiHeader.biHeight = -static_cast<LONG> (std::max (1.0, m_size.getHeight ())); // top-down
	info.bmiHeader.biPlanes = 1;
	info.bmiHeader.biBitCount = 32;
	info.bmiHeader.biCompression = BI_RGB;
	void* bits = nullptr;
	m_backBitmap = ::CreateDIBSection (nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
	m_backDC = ::CreateCompatibleDC (nullptr);
	// On failure m_pBackBuffer stays null and paint draws nothing; any partly created handles are
	// freed by the next releaseBackBuffer.
	if (!m_backDC || !m_backBitmap || !bits)
		return;
	// The DC's original bitmap is kept so that it can be selected back before the DC is deleted.
	m_previousBitmap = ::SelectObject (m_backDC, m_backBitmap);
	// GDI+ draws into the same pixels as a memory bitmap: much faster than through the DC.
	m_pBackBuffer = std::make_unique<Gdiplus::Bitmap> (
	    info.bmiHeader.biWidth, -info.bmiHeader.biHeight, info.bmiHeader.biWidth * 4,
	    PixelFormat32bppRGB, static_cast<BYTE*> (bits));
}

void CWin32Frame::releaseBackBuffer ()
{
	// The GDI+ bitmap wraps the DIB's pixels, so it has to go before the DIB is deleted.
	m_pBackBuffer.reset ();
	if (m_backDC)
	{
		if (m_previousBitmap)
			::SelectObject (m_backDC, m_previousBitmap);
		::DeleteDC (m_backDC);
	}
	if (m_backBitmap)
		::DeleteObject (m_backBitmap);
	m_backDC = nullptr;
	m_backBitmap = nullptr;
	m_previousBitmap = nullptr;
}

void CWin32Frame::invalidRect (const CRect& r)
{
	// Clipped to the frame. While painting, the rectangle only grows m_deferred; otherwise it is
	// rounded outward to whole pixels, so (1.5, 2.2, 10.1, 20.9) becomes (1, 2, 11, 21). FALSE
	// asks for no background erase.
	CRect bounded = r;
	bounded.bound (m_size);
	if (bounded.isEmpty () || !m_hwnd)
		return;
	if (m_bPainting)
	{
		m_deferred.unite (bounded);
		return;
	}
	RECT rect {static_cast<LONG> (std::floor (bounded.left)),
	           static_cast<LONG> (std::floor (bounded.top)),
	           static_cast<LONG> (std::ceil (bounded.right)),
	           static_cast<LONG> (std::ceil (bounded.bottom))};
	::InvalidateRect (m_hwnd, &rect, FALSE);
}

void CWin32Frame::setSize (const CRect& r)
{
	m_size = CRect (0, 0, r.getWidth (), r.getHeight ());
	if (!m_hwnd)
		return;
	::SetWindowPos (m_hwnd, nullptr, 0, 0, static_cast<int> (m_size.getWidth ()),
	                static_cast<int> (m_size.getHeight ()),
	                SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
	// A new back buffer of the new size, so nothing of the old contents is kept, and then the
	// whole frame is invalidated to refill it.
	createBackBuffer ();
	invalidRect (m_size);
}

void CWin32Frame::redrawNow ()
{
	// Events arrive through the host's message loop; what is left is painting what is invalid.
	if (!m_hwnd)
		return;
	if (!m_deferred.isEmpty ())
	{
		// m_deferred is copied and cleared before it is invalidated, so it is added to the
		// window's update region and starts empty for the next paint.
		const CRect deferred = m_deferred;
		m_deferred = CRect ();
		invalidRect (deferred);
	}
	::UpdateWindow (m_hwnd);
}

LRESULT CALLBACK CWin32Frame::windowProc (HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
	// Finds the frame through the window's user data; while that is zero, messages get default
	// handling.
	auto* frame = reinterpret_cast<CWin32Frame*> (::GetWindowLongPtrW (hwnd, GWLP_USERDATA));
	if (!frame)
		return ::DefWindowProcW (hwnd, message, wParam, lParam);
	return frame->handle (message, wParam, lParam);
}

int32_t CWin32Frame::modifiers (WPARAM wParam) const
{
	int32_t b = 0;
	if (wParam & MK_LBUTTON)
		b |= kLButton;
	if (wParam & MK_MBUTTON)
		b |= kMButton;
	if (wParam & MK_RBUTTON)
		b |= kRButton;
	if (wParam & MK_SHIFT)
		b |= kShift;
	if (wParam & MK_CONTROL)
		b |= kControl;
	// Mouse messages carry no Alt flag in wParam, so the key state is read directly; a negative
	// value means the key is down.
	if (::GetKeyState (VK_MENU) < 0)
		b |= kAlt;
	return b;
}

void CWin32Frame::buttonDown (int32_t button, WPARAM wParam, LPARAM lParam, bool doubleClick)
{
	// A second press while one button is held would nest the control's edit.
	if (m_pressedButton)
		return;
	// The mouse is captured so that moves and the release still reach this window when the pointer
	// leaves it.
	m_pressedButton = button;
	::SetCapture (m_hwnd);
	m_pCallback->platformOnMouseDown (pointOf (lParam), modifiers (wParam) | button |
	                                                        (doubleClick ? kDoubleClick : 0));
}

void CWin32Frame::buttonUp (int32_t button, WPARAM wParam, LPARAM lParam)
{
	// Only the release of the one button that started the press ends it.
	if (button != m_pressedButton)
		return;
	// Cleared before ReleaseCapture, so the WM_CAPTURECHANGED sent by that call finds no press and
	// sends no second mouse-up.
	m_pressedButton = 0;
	if (::GetCapture () == m_hwnd)
		::ReleaseCapture ();
	m_pCallback->platformOnMouseUp (pointOf (lParam), modifiers (wParam) | button);
}

LRESULT CWin32Frame::handle (UINT message, WPARAM wParam, LPARAM lParam)
{
	const HWND hwnd = m_hwnd;
	switch (message)
	{
		case WM_PAINT: paint (); return 0;
		// Returning nonzero reports the background as erased; skipping the erase prevents a flash
		// before the back buffer is copied.
		case WM_ERASEBKGND: return 1; // the paint covers everything
		case WM_LBUTTONDOWN: buttonDown (kLButton, wParam, lParam, false); return 0;
		case WM_LBUTTONDBLCLK: buttonDown (kLButton, wParam, lParam, true); return 0;
		case WM_MBUTTONDOWN:
		// Middle and right double clicks arrive as plain presses, without kDoubleClick.
		case WM_MBUTTONDBLCLK: buttonDown (kMButton, wParam, lParam, false); return 0;
		case WM_RBUTTONDOWN:
		case WM_RBUTTONDBLCLK: buttonDown (kRButton, wParam, lParam, false); return 0;
		case WM_LBUTTONUP: buttonUp (kLButton, wParam, lParam); return 0;
		case WM_MBUTTONUP: buttonUp (kMButton, wParam, lParam); return 0;
		case WM_RBUTTONUP: buttonUp (kRButton, wParam, lParam); return 0;
		case WM_MOUSEMOVE:
			m_pCallback->platformOnMouseMoved (pointOf (lParam), modifiers (wParam));
			return 0;
		case WM_MOUSEWHEEL:
		{
			// The position comes in screen coordinates.
			POINT p {GET_X_LPARAM (lParam), GET_Y_LPARAM (lParam)};
			::ScreenToClient (hwnd, &p);
			// Measured in notches: a delta of 120 (WHEEL_DELTA) gives 1.0 and -240 gives -2.0.
			const float distance =
			    static_cast<float> (GET_WHEEL_DELTA_WPARAM (wParam)) / WHEEL_DELTA;
			m_pCallback->platformOnMouseWheel (CPoint (p.x, p.y), distance,
			                                   modifiers (GET_KEYSTATE_WPARAM (wParam)));
			return 0;
		}
		case WM_CAPTURECHANGED:
			// Another window took the mouse mid-press: the press ends here, so the edit does too.
			if (m_pressedButton && reinterpret_cast<HWND> (lParam) != hwnd)
			{
				POINT p {};
				::GetCursorPos (&p);
				::ScreenToClient (hwnd, &p);
				const int32_t button = m_pressedButton;
				m_pressedButton = 0;
				// Only the button is reported; the modifier keys are not read here.
				m_pCallback->platformOnMouseUp (CPoint (p.x, p.y), button);
			}
			return 0;
		case WM_NCDESTROY:
			// Destroyed with the host's window: nothing more to draw into or destroy.
			::SetWindowLongPtrW (hwnd, GWLP_USERDATA, 0);
			// With m_hwnd null the destructor skips DestroyWindow, isValid turns false, and
			// invalidRect and redrawNow do nothing.
			m_hwnd = nullptr;
			break;
		default: break;
	}
	return ::DefWindowProcW (hwnd, message, wParam, lParam);
}

void CWin32Frame::paint ()
{
	PAINTSTRUCT ps;
	// BeginPaint and EndPaint are always called in pairs, even when nothing is drawn, so the
	// update region is validated and WM_PAINT does not come back.
	HDC dc = ::BeginPaint (m_hwnd, &ps);
	CRect dirty (ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right, ps.rcPaint.bottom);
	dirty.bound (m_size);
	if (dc && m_pBackBuffer && !dirty.isEmpty ())
	{
		{
			// Its own scope: the Graphics and context are gone and drawing is flushed to the DIB
			// before BitBlt reads it.
			Gdiplus::Graphics graphics (m_pBackBuffer.get ());
			// Views may draw anywhere; the clip keeps their pixels inside the dirty rectangle.
			graphics.SetClip (Gdiplus::Rect (
			    static_cast<INT> (dirty.left), static_cast<INT> (dirty.top),
			    static_cast<INT> (dirty.getWidth ()), static_cast<INT> (dirty.getHeight ())));
			CGdiplusDrawContext context (graphics);
			// Invalidations from inside platformDrawRect are collected in m_deferred while this is
			// set.
			m_bPainting = true;
			m_pCallback->platformDrawRect (context, dirty);
			m_bPainting = false;
			graphics.Flush (Gdiplus::FlushIntentionSync);
		}
		::BitBlt (dc, static_cast<int> (dirty.left), static_cast<int> (dirty.top),
		          static_cast<int> (dirty.getWidth ()), static_cast<int> (dirty.getHeight ()),
		          m_backDC, static_cast<int> (dirty.left), static_cast<int> (dirty.top), SRCCOPY);
	}
	::EndPaint (m_hwnd, &ps);
}

} // namespace VSTGUI
