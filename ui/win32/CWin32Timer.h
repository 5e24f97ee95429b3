#pragma once

#include "ui/IPlatformFrame.h"

#include <windows.h>

namespace VSTGUI {

// A thread timer (SetTimer without a window), served by the host's message loop.
class CWin32Timer : public IPlatformTimer
{
public:
	CWin32Timer (IPlatformTimerCallback* callback, uint32_t milliseconds);
	~CWin32Timer () override;
	CWin32Timer (const CWin32Timer&) = delete;
	CWin32Timer& operator= (const CWin32Timer&) = delete;

	bool isValid () const { return m_id != 0; }

private:
	static void CALLBACK onTimer (HWND, UINT, UINT_PTR id, DWORD);

	IPlatformTimerCallback* m_pCallback;
	UINT_PTR m_id {0};
};

} // namespace VSTGUI
