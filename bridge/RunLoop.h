#pragma once
// The run loop a Linux VST 3 view asks its frame for. Formats whose hosts have none to offer
// call `idle` from the host's idle turn instead, which serves the view's descriptors and timers.

#include "pluginterfaces/gui/iplugview.h"

#include <chrono>
#include <vector>

#if SMTG_OS_LINUX

namespace Ferrowind::Bridge {

class RunLoop : public Steinberg::Linux::IRunLoop
{
public:
	// Handlers whose descriptors are readable and timers that are due; never waits.
	void idle ();
	bool empty () const { return m_Handlers.empty () && m_Timers.empty (); }
	// The descriptors the handlers wait on, for a host that watches them itself.
	std::vector<int> descriptors () const;

	Steinberg::tresult PLUGIN_API registerEventHandler (
	    Steinberg::Linux::IEventHandler* handler, Steinberg::Linux::FileDescriptor fd) override;
	Steinberg::tresult PLUGIN_API
	unregisterEventHandler (Steinberg::Linux::IEventHandler* handler) override;
	Steinberg::tresult PLUGIN_API
	registerTimer (Steinberg::Linux::ITimerHandler* handler,
	               Steinberg::Linux::TimerInterval milliseconds) override;
	Steinberg::tresult PLUGIN_API
	unregisterTimer (Steinberg::Linux::ITimerHandler* handler) override;

	// Lives as long as the bridge that owns it; references are not counted.
	Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** obj) override;
	Steinberg::uint32 PLUGIN_API addRef () override { return 1; }
	Steinberg::uint32 PLUGIN_API release () override { return 1; }

private:
	using Clock = std::chrono::steady_clock;
	struct Handler
	{
		Steinberg::Linux::IEventHandler* handler;
		int fd;
	};
	struct Timer
	{
		Steinberg::Linux::ITimerHandler* handler;
		Clock::duration interval;
		Clock::time_point next;
	};

	bool registered (Steinberg::Linux::IEventHandler* handler, int fd) const;

	std::vector<Handler> m_Handlers;
	std::vector<Timer> m_Timers;
};

} // namespace Ferrowind::Bridge

#endif
