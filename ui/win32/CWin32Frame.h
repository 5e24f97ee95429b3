#pragma once

#include "ui/IPlatformFrame.h"
#include "ui/win32/Win32Support.h"

#include <windows.h>
#include <gdiplus.h>

#include <memory>

namespace VSTGUI {

// A child window of the host's window. Drawing goes to a back buffer (a DIB section that GDI+
// draws into as a memory bitmap) that is copied to the window on WM_PAINT; a press captures the
// mouse until its button is released.
class CWin32Frame : public IPlatformFrame
{
public:
	CWin32Frame (IPlatformFrameCallback* callback, const CRect& size, HWND parent);
	~CWin32Frame () override;
	CWin32Frame (const CWin32Frame&) = delete;
	CWin32Frame& operator= (const CWin32Frame&) = delete;

	bool isValid () const { return m_hwnd != nullptr; }

	void invalidRect (const CRect& r) override;
	void setSize (const CRect& r) override;
	void redrawNow () override;
	void* getNativeHandle () const override { return m_hwnd; }

private:
	static LRESULT CALLBACK windowProc (HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
	LRESULT handle (UINT message, WPARAM wParam, LPARAM lParam);
	void paint ();
	void createBackBuffer ();
	void releaseBackBuffer ();
	void buttonDown (int32_t button, WPARAM wParam, LPARAM lParam, bool doubleClick);
	void buttonUp (int32_t button, WPARAM wParam, LPARAM lParam);
	int32_t modifiers (WPARAM wParam) const;

	CGdiplusUser m_gdiplus;
	IPlatformFrameCallback* m_pCallback;
	HWND m_hwnd {nullptr};
	HDC m_backDC {nullptr};
	HBITMAP m_backBitmap {nullptr};
	HGDIOBJ m_previousBitmap {nullptr};
	std::unique_ptr<Gdiplus::Bitmap> m_pBackBuffer;
	CRect m_size;
	// What views invalidate while they are being drawn: painted after the next timer tick, as
	// on the other platform, not in an endless run of paints.
	CRect m_deferred;
	bool m_bPainting {false};
	int32_t m_pressedButton {0};
};

} // namespace VSTGUI
