#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

namespace Ferrowind::Engine {

// A thread of one instance's own that runs work the audio thread hands it, so that a block need
// not pay for it. The audio thread never waits on it: handing over is an atomic store and a
// semaphore post, and a later ticket supersedes the one before, which the work sees in
// `posted` and gives up. Started and stopped by the thread that owns the instance.
class CWorkerThread
{
public:
	// Called on the worker for each wake; reads `posted` for the ticket it serves.
	using Work = void (*) (void* context);

	CWorkerThread ();
	~CWorkerThread ();
	CWorkerThread (const CWorkerThread&) = delete;
	CWorkerThread& operator= (const CWorkerThread&) = delete;

	// False where the system gave no thread: the owner then does the work itself.
	bool start (Work work, void* context);
	// Supersedes what was posted and returns once the worker has stopped.
	void stop ();
	bool running () const { return m_Thread.joinable (); }

	// Audio thread: a new ticket, and the worker woken for it.
	void post (uint32_t ticket);
	// Audio thread: a new ticket that has no work; what runs for an older one gives up.
	void supersede (uint32_t ticket) { m_uPosted.store (ticket, std::memory_order_release); }
	uint32_t posted () const { return m_uPosted.load (std::memory_order_acquire); }

	// Returns once every wake posted so far has been served (tests, and the owner's thread).
	void waitIdle () const;

private:
	void run ();

	struct Semaphore;
	std::unique_ptr<Semaphore> m_pWake;
	Work m_pWork = nullptr;
	void* m_pContext = nullptr;
	std::atomic<uint32_t> m_uPosted {0};
	std::atomic<uint32_t> m_uWakes {0};  // posts so far
	std::atomic<uint32_t> m_uServed {0}; // wakes served so far
	std::atomic<bool> m_bQuit {false};
	std::thread m_Thread;
};

} // namespace Ferrowind::Engine
