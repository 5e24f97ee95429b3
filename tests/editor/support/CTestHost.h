#pragma once

#include "pluginterfaces/gui/iplugview.h"

#include <chrono>
#include <cstdint>
#include <vector>

struct _XDisplay;

// A Linux host's side of an editor: a top-level X window, IPlugFrame with IRunLoop, and a
// poll loop serving the plug-in's file descriptors and timers.
class CTestHost : public Steinberg::IPlugFrame, public Steinberg::Linux::IRunLoop
{
public:
	CTestHost (int width, int height);
	~CTestHost ();

	bool isValid () const { return m_window != 0; }
	unsigned long getWindow () const { return m_window; }

	// Serves events and timers for the given time.
	void run (int milliseconds);
	// Serves until the predicate holds or the time is up; true when it held.
	template <typename F>
	bool runUntil (F&& predicate, int milliseconds)
	{
		auto end = std::chrono::steady_clock::now () + std::chrono::milliseconds (milliseconds);
		while (std::chrono::steady_clock::now () < end)
		{
			if (predicate ())
				return true;
			run (10);
		}
		return predicate ();
	}

	// 0xRRGGBB pixels of the window, row by row.
	std::vector<uint32_t> screenshot (int& width, int& height);
	bool savePNG (const std::vector<uint32_t>& pixels, int width, int height, const char* path);

	int eventHandlerCount () const { return static_cast<int> (m_handlers.size ()); }
	int timerCount () const { return static_cast<int> (m_timers.size ()); }
	int resizeRequests {0};

	// IPlugFrame
	Steinberg::tresult PLUGIN_API resizeView (Steinberg::IPlugView* view,
	                                          Steinberg::ViewRect* newSize) override;
	// IRunLoop
	Steinberg::tresult PLUGIN_API registerEventHandler (
	    Steinberg::Linux::IEventHandler* handler, Steinberg::Linux::FileDescriptor fd) override;
	Steinberg::tresult PLUGIN_API
	unregisterEventHandler (Steinberg::Linux::IEventHandler* handler) override;
	Steinberg::tresult PLUGIN_API
	registerTimer (Steinberg::Linux::ITimerHandler* handler,
	               Steinberg::Linux::TimerInterval milliseconds) override;
	Steinberg::tresult PLUGIN_API
	unregisterTimer (Steinberg::Linux::ITimerHandler* handler) override;
	// FUnknown
	Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** obj) override;
	Steinberg::uint32 PLUGIN_API addRef () override { return ++m_refs; }
	Steinberg::uint32 PLUGIN_API release () override { return --m_refs; }

private:
	struct Handler
	{
		Steinberg::Linux::IEventHandler* handler;
		int fd;
	};
	struct Timer
	{
		Steinberg::Linux::ITimerHandler* handler;
		std::chrono::milliseconds interval;
		std::chrono::steady_clock::time_point next;
	};

	_XDisplay* m_pDisplay {nullptr};
	unsigned long m_window {0};
	std::vector<Handler> m_handlers;
	std::vector<Timer> m_timers;
	Steinberg::uint32 m_refs {1};
};
