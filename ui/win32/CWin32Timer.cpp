#include "ui/win32/CWin32Timer.h"

#include <map>

namespace VSTGUI {

namespace {
// Thread timers carry only their id; editors and their timers live on the host's UI thread.
std::map<UINT_PTR, CWin32Timer*> s_timers;
} // namespace

CWin32Timer::CWin32Timer (IPlatformTimerCallback* callback, uint32_t milliseconds)
: m_pCallback (callback)
{
	m_id = ::SetTimer (nullptr, 0, milliseconds, &CWin32Timer::onTimer);
	if (m_id)
		s_timers[m_id] = this;
}

CWin32Timer::~CWin32Timer ()
{
	if (!m_id)
		return;
	::KillTimer (nullptr, m_id);
	s_timers.erase (m_id);
}

void CALLBACK CWin32Timer::onTimer (HWND, UINT, UINT_PTR id, DWORD)
{
	auto it = s_timers.find (id);
	if (it != s_timers.end ())
		it->second->m_pCallback->platformTimerFired ();
}

} // namespace VSTGUI
