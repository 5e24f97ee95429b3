#pragma once
// The editor: the effect's VST 3 view embedded in the host's window (X11 on Linux, Win32 on
// Windows), at its fixed size. On Linux the view's descriptors and timers are served from the
// host's own loop, through its timer and file-descriptor support.

#include "clap/ClapAbi.h"

#include "pluginterfaces/gui/iplugview.h"

#include <vector>

namespace Ferrowind::Clap {

class ClapPlugin;

class ClapGui
{
public:
	explicit ClapGui (ClapPlugin& plugin) : m_Plugin (plugin) {}
	~ClapGui () { destroy (); }

	static const char* api ();
	bool isApiSupported (const char* api, bool floating) const;
	bool create (const char* api, bool floating);
	void destroy ();
	bool getSize (uint32_t* width, uint32_t* height) const;
	bool setSize (uint32_t width, uint32_t height);
	bool setParent (const clap_window_t* window);
	bool show ();
	bool hide ();
	// The view wants another size: only its own is ever granted.
	bool requestResize (int width, int height);

	void onTimer (clap_id timer);
	void onFd (int fd, clap_posix_fd_flags_t flags);

private:
	void serve ();
	void watchDescriptors ();

	ClapPlugin& m_Plugin;
	Steinberg::IPlugView* m_pView = nullptr;
	bool m_bAttached = false;
	clap_id m_uTimer = CLAP_INVALID_ID;
	std::vector<int> m_Fds; // registered with the host
};

} // namespace Ferrowind::Clap
