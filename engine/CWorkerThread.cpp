/*
 * Runs one worker thread that sleeps on a semaphore and calls the stored work function once for
 * each wake. Both post and stop add to m_uWakes before posting the semaphore, and run adds to
 * m_uServed after each work call, so waitIdle sleeps until the two counts match. stop sets m_bQuit
 * and wakes the thread, which then counts every wake as served and returns. start calls stop
 * first, so at most one thread runs at a time.
 */
#include "engine/CWorkerThread.h"

#include <chrono>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <semaphore.h>
#endif

namespace Ferrowind::Engine {

// The system's own semaphore: posting it takes no lock (the C++ library's waits fall back to a
// mutex on some systems), so the audio thread may post.
#ifdef _WIN32
struct CWorkerThread::Semaphore
{
	HANDLE handle = CreateSemaphoreW (nullptr, 0, 0x7fffffff, nullptr);
	~Semaphore ()
	{
		if (handle)
			CloseHandle (handle);
	}
	bool valid () const { return handle != nullptr; }
	void post () { ReleaseSemaphore (handle, 1, nullptr); }
	void wait () { WaitForSingleObject (handle, INFINITE); }
};
#else
struct CWorkerThread::Semaphore
{
	sem_t sem;
	bool ok = sem_init (&sem, 0, 0) == 0;
	~Semaphore ()
	{
		if (ok)
			sem_destroy (&sem);
	}
	bool valid () const { return ok; }
	void post () { sem_post (&sem); }
	void wait ()
	{
		// A signal that interrupts the wait is not a post, so the wait is retried until a real
		// post arrives.
		while (sem_wait (&sem) != 0 && errno == EINTR)
		{}
	}
};
#endif

CWorkerThread::CWorkerThread () = default;

CWorkerThread::~CWorkerThread () { stop (); }

bool CWorkerThread::start (Work work, void* context)
{
	stop ();
	// A fresh semaphore: posts the last thread left unserved are not this one's.
	m_pWake = std::make_unique<Semaphore> ();
	m_uWakes.store (0);
	m_uServed.store (0);
	if (!m_pWake->valid ())
		return false;
	m_pWork = work;
	m_pContext = context;
	m_bQuit.store (false);
	try
	{
		m_Thread = std::thread ([this] { run (); });
	}
	catch (const std::system_error&)
	{
		return false;
	}
	return true;
}

void CWorkerThread::stop ()
{
	if (!m_Thread.joinable ())
		return;
	// Bumping the ticket makes any work still running see itself superseded and give up; m_bQuit
	// is set before the post, so the woken thread quits instead of running the work again.
	m_uPosted.fetch_add (1, std::memory_order_acq_rel);
	m_bQuit.store (true, std::memory_order_release);
	m_uWakes.fetch_add (1, std::memory_order_acq_rel);
	m_pWake->post ();
	m_Thread.join ();
}

void CWorkerThread::post (uint32_t ticket)
{
	if (!m_Thread.joinable ())
		return;
	m_uPosted.store (ticket, std::memory_order_release);
	m_uWakes.fetch_add (1, std::memory_order_release);
	m_pWake->post ();
}

void CWorkerThread::waitIdle () const
{
	while (m_Thread.joinable () &&
	       m_uServed.load (std::memory_order_acquire) != m_uWakes.load (std::memory_order_acquire))
		std::this_thread::sleep_for (std::chrono::microseconds (200));
}

void CWorkerThread::run ()
{
	for (;;)
	{
		m_pWake->wait ();
		if (m_bQuit.load (std::memory_order_acquire))
		{
			// Counts the quit wake and any unserved posts as served, so waitIdle has nothing left
			// to wait for.
			m_uServed.store (m_uWakes.load ());
			return;
		}
		m_pWork (m_pContext);
		m_uServed.fetch_add (1, std::memory_order_release);
	}
}

} // namespace Ferrowind::Engine
