#include "clap/ClapGui.h"

#include "clap/ClapPlugin.h"

#include <algorithm>
#include <cstring>

namespace Ferrowind::Clap {

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

#if SMTG_OS_WINDOWS
const FIDString kPlatformType = kPlatformTypeHWND;
#else
// The host's X window ID, passed as the pointer the VST 3 view expects.
const FIDString kPlatformType = kPlatformTypeX11EmbedWindowID;
#endif

// The editor's own timer ticks every 50 ms; the host's turn comes a little more often.
constexpr uint32_t kTimerPeriodMs = 16;

} // namespace

const char* ClapGui::api ()
{
#if SMTG_OS_WINDOWS
	return CLAP_WINDOW_API_WIN32;
#else
	return CLAP_WINDOW_API_X11;
#endif
}

bool ClapGui::isApiSupported (const char* name, bool floating) const
{
	return !floating && name && std::strcmp (name, api ()) == 0;
}

bool ClapGui::create (const char* name, bool floating)
{
	if (!isApiSupported (name, floating) || m_pView)
		return false;
#if SMTG_OS_LINUX
	// Without the host's timers the editor would never run.
	const auto* timers = m_Plugin.hostExtension<clap_host_timer_support_t> (CLAP_EXT_TIMER_SUPPORT);
	if (!timers || !timers->register_timer || !timers->unregister_timer)
		return false;
#endif
	// The view shows the controller's values: let it hear of the host's first.
	m_Plugin.bridge ().syncController ();
	m_pView = m_Plugin.bridge ().controller ()->createView (ViewType::kEditor);
	if (!m_pView)
		return false;
	if (m_pView->isPlatformTypeSupported (kPlatformType) != kResultTrue)
	{
		m_pView->release ();
		m_pView = nullptr;
		return false;
	}
	m_pView->setFrame (&m_Plugin.bridge ());
	return true;
}

void ClapGui::destroy ()
{
	if (!m_pView)
		return;
#if SMTG_OS_LINUX
	if (const auto* fds =
	        m_Plugin.hostExtension<clap_host_posix_fd_support_t> (CLAP_EXT_POSIX_FD_SUPPORT))
		for (int fd : m_Fds)
			fds->unregister_fd (m_Plugin.host (), fd);
	m_Fds.clear ();
	if (m_uTimer != CLAP_INVALID_ID)
		if (const auto* timers =
		        m_Plugin.hostExtension<clap_host_timer_support_t> (CLAP_EXT_TIMER_SUPPORT))
			timers->unregister_timer (m_Plugin.host (), m_uTimer);
	m_uTimer = CLAP_INVALID_ID;
#endif
	if (m_bAttached)
		m_pView->removed ();
	m_bAttached = false;
	m_pView->setFrame (nullptr);
	m_pView->release ();
	m_pView = nullptr;
}

bool ClapGui::getSize (uint32_t* width, uint32_t* height) const
{
	ViewRect size {};
	if (!m_pView || !width || !height || m_pView->getSize (&size) != kResultOk)
		return false;
	*width = static_cast<uint32_t> (size.getWidth ());
	*height = static_cast<uint32_t> (size.getHeight ());
	return true;
}

// Not resizable: only the size it has.
bool ClapGui::setSize (uint32_t width, uint32_t height)
{
	uint32_t w = 0, h = 0;
	return getSize (&w, &h) && w == width && h == height;
}

bool ClapGui::setParent (const clap_window_t* window)
{
	if (!m_pView || m_bAttached || !window || !window->api || std::strcmp (window->api, api ()))
		return false;
#if SMTG_OS_WINDOWS
	void* parent = window->win32;
#else
	void* parent = reinterpret_cast<void*> (static_cast<uintptr_t> (window->x11));
#endif
	if (!parent || m_pView->attached (parent, kPlatformType) != kResultOk)
		return false;
	m_bAttached = true;
#if SMTG_OS_LINUX
	const auto* timers = m_Plugin.hostExtension<clap_host_timer_support_t> (CLAP_EXT_TIMER_SUPPORT);
	clap_id timer = CLAP_INVALID_ID;
	if (timers->register_timer (m_Plugin.host (), kTimerPeriodMs, &timer))
		m_uTimer = timer;
	watchDescriptors ();
#endif
	return true;
}

bool ClapGui::show () { return m_pView != nullptr; }
bool ClapGui::hide () { return m_pView != nullptr; }

bool ClapGui::requestResize (int width, int height)
{
	uint32_t w = 0, h = 0;
	return getSize (&w, &h) && static_cast<int> (w) == width && static_cast<int> (h) == height;
}

// The host's turns on its main thread: values the audio thread took reach the controller, and
// the view's descriptors and timers are served.
void ClapGui::serve ()
{
	m_Plugin.mainThreadTurn ();
#if SMTG_OS_LINUX
	m_Plugin.bridge ().runLoop ().idle ();
	watchDescriptors ();
#endif
}

void ClapGui::onTimer (clap_id timer)
{
	if (timer == m_uTimer)
		serve ();
}

void ClapGui::onFd (int fd, clap_posix_fd_flags_t flags)
{
	if (std::find (m_Fds.begin (), m_Fds.end (), fd) != m_Fds.end ())
		serve ();
}

// The descriptors the view registered, watched by the host's loop; without the host's support
// the timer serves them alone.
void ClapGui::watchDescriptors ()
{
#if SMTG_OS_LINUX
	const auto* fds =
	    m_Plugin.hostExtension<clap_host_posix_fd_support_t> (CLAP_EXT_POSIX_FD_SUPPORT);
	if (!fds || !fds->register_fd || !fds->unregister_fd)
		return;
	const std::vector<int> wanted = m_Plugin.bridge ().runLoop ().descriptors ();
	if (wanted == m_Fds)
		return;
	for (int fd : m_Fds)
		if (std::find (wanted.begin (), wanted.end (), fd) == wanted.end ())
			fds->unregister_fd (m_Plugin.host (), fd);
	std::vector<int> watched;
	for (int fd : wanted)
		if ((std::find (m_Fds.begin (), m_Fds.end (), fd) != m_Fds.end ()) ||
		    fds->register_fd (m_Plugin.host (), fd, CLAP_POSIX_FD_READ | CLAP_POSIX_FD_ERROR))
			watched.push_back (fd);
	m_Fds = watched;
#endif
}

} // namespace Ferrowind::Clap
