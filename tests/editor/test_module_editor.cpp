// The real plug-in's window, opened through the built module as a Linux host opens it.

#include <gtest/gtest.h>

#include "CFontCacheRelease.h"
#include "CTestHost.h"

#include "sdk/hosting/PlugInstance.h"
#include "sdk/hosting/PluginModule.h"

#include <X11/Xlib.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

extern "C" __attribute__ ((visibility ("default"), used)) const char* __lsan_default_suppressions ()
{
	return "leak:libcairo.so\n";
}

namespace {

using namespace Ferrowind::Host;
using namespace Steinberg;
using namespace Steinberg::Vst;

const auto* const kFontCacheRelease = ::testing::AddGlobalTestEnvironment (new CFontCacheRelease);

struct Amp
{
	Amp ()
	{
		std::string error;
		module = PluginModule::load (FERROWIND_BUNDLE_PATH, error);
		EXPECT_TRUE (module) << error;
		plug = PlugInstance::create (module->factory (), error);
		EXPECT_TRUE (plug) << error;
		plug->start (48000, 256, 2);
	}
	~Amp ()
	{
		plug.reset ();
		module.reset ();
	}
	// A block of a loud guitar-like tone, so that the meters move.
	void play (int blocks)
	{
		std::vector<float> in (256), l (256), r (256);
		for (int b = 0; b < blocks; ++b)
		{
			for (int i = 0; i < 256; ++i)
				in[i] = 0.5f * std::sin (0.03f * static_cast<float> (b * 256 + i));
			const float* ins[2] = {in.data (), in.data ()};
			float* outs[2] = {l.data (), r.data ()};
			plug->process (ins, outs, 256);
			// The host hands the meters to the controller, as a real host does.
			auto& meters = plug->outputChanges ();
			for (int32 m = 51; m <= 54; ++m)
			{
				ParamValue v = 0;
				if (meters.lastValue (m, v))
					plug->controller ()->setParamNormalized (m, v);
			}
		}
	}
	std::unique_ptr<PluginModule> module;
	std::unique_ptr<PlugInstance> plug;
};

TEST (ModuleEditor, OpensAtItsFixedSizeAndEditsReachTheHost)
{
	ASSERT_NE (std::getenv ("DISPLAY"), nullptr) << "run under xvfb-run";
	Amp amp;
	ASSERT_TRUE (amp.plug);
	IEditController* controller = amp.plug->controller ();
	EXPECT_EQ (controller->createView ("other"), nullptr);

	CTestHost host (855, 325);
	ASSERT_TRUE (host.isValid ());
	IPlugView* view = controller->createView ("editor");
	ASSERT_NE (view, nullptr);
	ViewRect size {};
	ASSERT_EQ (view->getSize (&size), kResultOk);
	EXPECT_EQ (size.getWidth (), 855);
	EXPECT_EQ (size.getHeight (), 325);
	EXPECT_EQ (view->canResize (), kResultFalse);
	view->setFrame (&host);
	ASSERT_EQ (
	    view->attached (reinterpret_cast<void*> (host.getWindow ()), kPlatformTypeX11EmbedWindowID),
	    kResultOk);
	EXPECT_EQ (host.timerCount (), 1);

	// The meters follow the audio through the host's parameter updates.
	for (int round = 0; round < 20; ++round)
	{
		amp.play (10);
		host.run (50);
	}
	int width = 0, height = 0;
	const auto pixels = host.screenshot (width, height);
	EXPECT_EQ (width, 855);
	EXPECT_EQ (height, 325);
	if (const char* path = std::getenv ("FERROWIND_MODULE_SCREENSHOT"))
		host.savePNG (pixels, width, height, path);

	// Dragging the Gain knob is an edit of parameter 0 for the host.
	amp.plug->handler ().clear ();
	ASSERT_EQ (std::system ("xdotool mousemove --sync 187 118 mousedown 1 mousemove --sync 187 100 "
	                        "mousemove --sync 187 90 mouseup 1"),
	           0);
	host.run (300);
	int begins = 0, performs = 0, ends = 0;
	for (const auto& edit : amp.plug->handler ().edits ())
	{
		if (edit.id != 0)
			continue;
		begins += edit.kind == ComponentHandler::Edit::kBegin;
		performs += edit.kind == ComponentHandler::Edit::kPerform;
		ends += edit.kind == ComponentHandler::Edit::kEnd;
	}
	EXPECT_EQ (begins, 1);
	EXPECT_GE (performs, 1);
	EXPECT_EQ (ends, 1);

	view->removed ();
	EXPECT_EQ (host.timerCount (), 0);
	EXPECT_EQ (host.eventHandlerCount (), 0);
	view->setFrame (nullptr);
	view->release ();
}

TEST (ModuleEditor, RightClickChoosesTheLiveQuality)
{
	ASSERT_NE (std::getenv ("DISPLAY"), nullptr) << "run under xvfb-run";
	char folder[] = "/tmp/ferrowind-editor-XXXXXX";
	ASSERT_TRUE (::mkdtemp (folder));
	const char* saved = std::getenv ("XDG_CONFIG_HOME");
	const std::string savedValue = saved ? saved : "";
	::setenv ("XDG_CONFIG_HOME", folder, 1);
	{
		Amp amp;
		ASSERT_TRUE (amp.plug);
		CTestHost host (855, 325);
		ASSERT_TRUE (host.isValid ());
		IPlugView* view = amp.plug->controller ()->createView ("editor");
		ASSERT_NE (view, nullptr);
		view->setFrame (&host);
		ASSERT_EQ (view->attached (reinterpret_cast<void*> (host.getWindow ()),
		                           kPlatformTypeX11EmbedWindowID),
		           kResultOk);
		host.run (200);

		// Over the artwork, away from any control: the menu opens at the pointer.
		const int x = 420, y = 150;
		ASSERT_EQ (std::system (("xdotool mousemove --sync " + std::to_string (x) + " " +
		                         std::to_string (y) + " click 3")
		                            .c_str ()),
		           0);
		host.run (300);
		int width = 0, height = 0;
		const auto pixels = host.screenshot (width, height);
		if (const char* path = std::getenv ("FERROWIND_MENU_SCREENSHOT"))
			host.savePNG (pixels, width, height, path);
		const auto at = [&] (int px, int py) {
			return pixels[size_t (py * width + px)] & 0xffffff;
		};
		// Two entries of 16 pixels below the pointer: the current one ("anti-aliased", the
		// default, as no settings file says otherwise) highlighted, the other on the menu's dark
		// ground.
		EXPECT_EQ (at (x + 4, y + 2 + 8), 0x201e1cu);
		EXPECT_EQ (at (x + 4, y + 2 + 16 + 8), 0xc88c28u);

		amp.plug->handler ().clear ();
		ASSERT_EQ (std::system (("xdotool mousemove --sync " + std::to_string (x + 20) + " " +
		                         std::to_string (y + 2 + 8) + " click 1")
		                            .c_str ()),
		           0);
		host.run (300);
		std::ifstream file (std::string (folder) + "/ferrowind/settings");
		std::string line;
		std::getline (file, line);
		EXPECT_EQ (line, "quality=as-specified");
		bool restart = false;
		for (int32 flags : amp.plug->handler ().restarts ())
			restart |= (flags & kLatencyChanged) != 0;
		EXPECT_TRUE (restart);

		view->removed ();
		view->setFrame (nullptr);
		view->release ();
	}
	if (saved)
		::setenv ("XDG_CONFIG_HOME", savedValue.c_str (), 1);
	else
		::unsetenv ("XDG_CONFIG_HOME");
	std::filesystem::remove_all (folder);
}

TEST (ModuleEditor, SurvivesTheHostDestroyingItsWindowFirstAndKeepsItsSize)
{
	ASSERT_NE (std::getenv ("DISPLAY"), nullptr) << "run under xvfb-run";
	Amp amp;
	ASSERT_TRUE (amp.plug);
	IPlugView* view = amp.plug->controller ()->createView ("editor");
	ASSERT_NE (view, nullptr);

	// A fixed size: other sizes are neither taken nor reported back.
	ViewRect other (0, 0, 400, 200);
	EXPECT_EQ (view->onSize (&other), kResultFalse);
	EXPECT_EQ (view->checkSizeConstraint (&other), kResultTrue);
	EXPECT_EQ (other.getWidth (), 855);
	EXPECT_EQ (other.getHeight (), 325);
	ViewRect size {};
	view->getSize (&size);
	EXPECT_EQ (size.getWidth (), 855);

	// Like any host, this one handles the errors of its own connection (its window is gone
	// when it cleans up); an error on the plug-in's connection must never reach it.
	static unsigned long hostWindow = 0;
	static int foreignErrors = 0;
	XErrorHandler hostHandler = XSetErrorHandler ([] (Display*, XErrorEvent* error) -> int {
		if (error->resourceid != hostWindow)
			++foreignErrors;
		return 0;
	});
	{
		CTestHost host (855, 325);
		ASSERT_TRUE (host.isValid ());
		view->setFrame (&host);
		ASSERT_EQ (view->attached (reinterpret_cast<void*> (host.getWindow ()),
		                           kPlatformTypeX11EmbedWindowID),
		           kResultOk);
		host.run (200);
		hostWindow = host.getWindow ();
		// The host tears its window down before it detaches the view; our window goes with it.
		Display* display = XOpenDisplay (nullptr);
		ASSERT_NE (display, nullptr);
		XDestroyWindow (display, static_cast<::Window> (host.getWindow ()));
		XSync (display, False);
		XCloseDisplay (display);
		// Detached before the plug-in has even heard that its window is gone.
		EXPECT_EQ (view->removed (), kResultOk);
		view->setFrame (nullptr);
	}
	view->release ();
	EXPECT_EQ (foreignErrors, 0); // the plug-in's errors stayed with the plug-in
	XSetErrorHandler (hostHandler);
}

} // namespace
