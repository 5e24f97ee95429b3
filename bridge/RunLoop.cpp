/*
 * Keeps the descriptor handlers and timers that a Linux VST 3 view registers, and serves them when
 * the host calls idle, polling without ever blocking. Registering appends an entry. Unregistering
 * removes every entry of that handler, and reports kInvalidArgument when there was none. idle
 * works on copies of both lists and checks each entry again before calling it, so callbacks may
 * add or remove entries during the pass. descriptors lists each registered descriptor once, for
 * hosts that watch them themselves.
 */
#include "bridge/RunLoop.h"

#if SMTG_OS_LINUX

#include <poll.h>

#include <algorithm>

namespace Ferrowind::Bridge {

using namespace Steinberg;

void RunLoop::idle ()
{
	// Handlers and timers may unregister themselves, or others, while being called: work on
	// copies and call only what is still registered.
	if (!m_Handlers.empty ())
	{
		// The copy and fds share indices, so fds[i] always belongs to handlers[i] even if a
		// callback changes m_Handlers.
		const std::vector<Handler> handlers = m_Handlers;
		std::vector<pollfd> fds;
		fds.reserve (handlers.size ());
		for (const Handler& h : handlers)
			fds.push_back ({h.fd, POLLIN, 0});
		// A timeout of 0 returns at once. A result of 0 (nothing ready) or -1 (error) skips every
		// handler. POLLHUP and POLLERR come back without being asked for, so a closed descriptor
		// still reaches its handler.
		if (::poll (fds.data (), fds.size (), 0) > 0)
			for (size_t i = 0; i < fds.size (); ++i)
				if ((fds[i].revents & (POLLIN | POLLHUP | POLLERR)) &&
				    registered (handlers[i].handler, handlers[i].fd))
					handlers[i].handler->onFDIsSet (handlers[i].fd);
	}
	const Clock::time_point now = Clock::now ();
	const std::vector<Timer> timers = m_Timers;
	for (const Timer& t : timers)
	{
		// Timers are matched by handler alone, so a handler registered twice is served through its
		// first entry only, at most once per idle.
		auto it = std::find_if (m_Timers.begin (), m_Timers.end (),
		                        [&] (const Timer& x) { return x.handler == t.handler; });
		if (it == m_Timers.end () || it->next > now)
			continue;
		// A host that idles less often than the timer asks gets one tick per idle, not a burst.
		it->next = now + it->interval;
		// next was set before this call, so a handler that unregisters itself here leaves nothing
		// to update in the erased entry.
		t.handler->onTimer ();
	}
}

std::vector<int> RunLoop::descriptors () const
{
	std::vector<int> fds;
	for (const Handler& h : m_Handlers)
		if (std::find (fds.begin (), fds.end (), h.fd) == fds.end ())
			fds.push_back (h.fd);
	return fds;
}

bool RunLoop::registered (Linux::IEventHandler* handler, int fd) const
{
	return std::any_of (m_Handlers.begin (), m_Handlers.end (),
	                    [&] (const Handler& h) { return h.handler == handler && h.fd == fd; });
}

tresult PLUGIN_API RunLoop::registerEventHandler (Linux::IEventHandler* handler,
                                                  Linux::FileDescriptor fd)
{
	if (!handler || fd < 0)
		return kInvalidArgument;
	m_Handlers.push_back ({handler, fd});
	return kResultOk;
}

tresult PLUGIN_API RunLoop::unregisterEventHandler (Linux::IEventHandler* handler)
{
	const auto before = m_Handlers.size ();
	std::erase_if (m_Handlers, [&] (const Handler& h) { return h.handler == handler; });
	return before != m_Handlers.size () ? kResultOk : kInvalidArgument;
}

tresult PLUGIN_API RunLoop::registerTimer (Linux::ITimerHandler* handler,
                                           Linux::TimerInterval milliseconds)
{
	if (!handler || milliseconds == 0)
		return kInvalidArgument;
	const Clock::duration interval = std::chrono::milliseconds (milliseconds);
	m_Timers.push_back ({handler, interval, Clock::now () + interval});
	return kResultOk;
}

tresult PLUGIN_API RunLoop::unregisterTimer (Linux::ITimerHandler* handler)
{
	const auto before = m_Timers.size ();
	std::erase_if (m_Timers, [&] (const Timer& t) { return t.handler == handler; });
	return before != m_Timers.size () ? kResultOk : kInvalidArgument;
}

tresult PLUGIN_API RunLoop::queryInterface (const TUID iid, void** obj)
{
	if (FUnknownPrivate::iidEqual (iid, Linux::IRunLoop::iid) ||
	    FUnknownPrivate::iidEqual (iid, FUnknown::iid))
	{
		*obj = static_cast<Linux::IRunLoop*> (this);
		return kResultOk;
	}
	*obj = nullptr;
	return kNoInterface;
}

} // namespace Ferrowind::Bridge

#endif
