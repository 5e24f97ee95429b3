// The editor through the VST 2 entry in a real X server: opened in the host's window, run by
// the host's idle calls alone, its knob edits reaching the host as automation. The module is
// loaded through a link, as VST 2 hosts find it in their own folders.

#include "tests/editor/support/CFontCacheRelease.h"
#include "tests/vst2/Vst2TestHost.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <dlfcn.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

// LeakSanitizer reads this hook for its suppression list, so leaks reported from inside
// libcairo.so do not fail the run; the attributes keep the symbol exported and stop it from being
// dropped.
extern "C" __attribute__ ((visibility ("default"), used)) const char* __lsan_default_suppressions ()
{
	return "leak:libcairo.so\n";
}

namespace Ferrowind::Vst2::Test {
namespace {

// Registering during static initialization hands the environment to gtest before any test runs;
// the pointer is kept only so the call happens.
const auto* const kFontCacheRelease = ::testing::AddGlobalTestEnvironment (new CFontCacheRelease);

class HostWindow
{
public:
	// If the display cannot be opened, the display stays null and m_Window stays 0, and drain and
	// the destructor do nothing; the test detects this through window().
	HostWindow (int width, int height)
	{
		m_pDisplay = XOpenDisplay (nullptr);
		if (!m_pDisplay)
			return;
		const int screen = DefaultScreen (m_pDisplay);
		m_Window =
		    XCreateSimpleWindow (m_pDisplay, RootWindow (m_pDisplay, screen), 0, 0,
		                         static_cast<unsigned> (width), static_cast<unsigned> (height), 0,
		                         BlackPixel (m_pDisplay, screen), BlackPixel (m_pDisplay, screen));
		XSelectInput (m_pDisplay, m_Window, StructureNotifyMask);
		XMapWindow (m_pDisplay, m_Window);
		// Blocks until the server reports the map; only StructureNotify events are selected, and
		// any that come before MapNotify are discarded, so the window is on screen before the
		// editor opens in it.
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
	// Empties the queue without blocking, since XPending only counts events already waiting.
	void drain ()
	{
		while (m_pDisplay && XPending (m_pDisplay))
		{
			XEvent e;
			XNextEvent (m_pDisplay, &e);
		}
	}

private:
	Display* m_pDisplay = nullptr;
	Window m_Window = 0;
};

// What a VST 2 host does between its other work: call the editor's idle now and then.
void idle (Vst2TestHost& host, HostWindow& window, int milliseconds)
{
	// With the 10 ms sleep, 300 ms comes to roughly 30 effEditIdle calls.
	const auto end = std::chrono::steady_clock::now () + std::chrono::milliseconds (milliseconds);
	while (std::chrono::steady_clock::now () < end)
	{
		host.dispatch (effEditIdle);
		window.drain ();
		std::this_thread::sleep_for (std::chrono::milliseconds (10));
	}
}

TEST (Vst2Editor, OpensInTheHostWindowAndItsEditsBecomeAutomation)
{
	ASSERT_NE (std::getenv ("DISPLAY"), nullptr) << "run under xvfb-run";
	namespace fs = std::filesystem;
	const fs::path folder =
	    fs::temp_directory_path () / ("vst2-editor-" + std::to_string (::getpid ()));
	fs::create_directories (folder);
	const fs::path link = folder / "FerrowindV0030.so";
	fs::create_symlink (FERROWIND_BUNDLE_BINARY, link);
	void* module = ::dlopen (link.c_str (), RTLD_NOW | RTLD_LOCAL);
	ASSERT_NE (module, nullptr) << ::dlerror ();
	auto entry = reinterpret_cast<EntryProc> (::dlsym (module, "VSTPluginMain"));
	ASSERT_NE (entry, nullptr);

	Vst2TestHost host;
	ASSERT_NE (host.open (entry), nullptr);
	ASSERT_TRUE (host.effect->flags & effFlagsHasEditor);
	ERect* rect = nullptr;
	// The effect writes a pointer to its own rectangle into rect; the 855 by 325 size it reports
	// is the size the host window is given below.
	ASSERT_EQ (host.dispatch (effEditGetRect, 0, 0, &rect), 1);
	ASSERT_NE (rect, nullptr);
	EXPECT_EQ (rect->right - rect->left, 855);
	EXPECT_EQ (rect->bottom - rect->top, 325);
	host.resume (48000, 256);

	HostWindow window (855, 325);
	ASSERT_NE (window.window (), 0u);
	// The X window id travels as the parent through the pointer argument.
	ASSERT_EQ (host.dispatch (effEditOpen, 0, 0, reinterpret_cast<void*> (window.window ())), 1);
	idle (host, window, 300);

	// Dragging the Gain knob up.
	host.clearCalls ();
	// The window was created at 0,0, so these screen coordinates are meant to land on the Gain
	// knob; --sync waits for each move, and the drag goes up 28 pixels in two steps.
	ASSERT_EQ (std::system ("xdotool mousemove --sync 187 118 mousedown 1 mousemove --sync 187 100 "
	                        "mousemove --sync 187 90 mouseup 1"),
	           0);
	idle (host, window, 300);
	// Only calls for parameter 0 are counted: the whole drag must give one begin and one end, and
	// the last automated value must be what the effect itself reports.
	int begins = 0, ends = 0;
	float last = -1.0f;
	for (const auto& call : host.calls ())
	{
		if (call.index != 0)
			continue;
		begins += call.opcode == audioMasterBeginEdit;
		ends += call.opcode == audioMasterEndEdit;
		if (call.opcode == audioMasterAutomate)
			last = call.opt;
	}
	EXPECT_EQ (begins, 1);
	EXPECT_EQ (ends, 1);
	EXPECT_GT (last, 0.0f);
	EXPECT_EQ (host.effect->getParameter (host.effect, 0), last);

	EXPECT_EQ (host.dispatch (effEditClose), 1);
	// A short idle after closing lets the editor's teardown run through the host's idle calls
	// before the effect is closed.
	idle (host, window, 50);
	host.close ();
	fs::remove_all (folder);
}

} // namespace
} // namespace Ferrowind::Vst2::Test
