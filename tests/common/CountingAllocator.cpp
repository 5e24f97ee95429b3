/*
 * Replaces the global allocation operators so that each new and new[] bumps one atomic counter and
 * takes memory from malloc, and each delete returns it with free; allocationCount reads the
 * counter.
 */
#include "tests/common/CountingAllocator.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> g_allocations {0};
}

long Ferrowind::Test::allocationCount () { return g_allocations.load (); }

// The replacements below pair malloc with free; the compiler cannot see both halves at once.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new (std::size_t size)
{
	g_allocations.fetch_add (1, std::memory_order_relaxed);
	// A size of 0 becomes 1, so a zero-byte new still gets its own non-null block.
	if (void* p = std::malloc (size ? size : 1))
		return p;
	throw std::bad_alloc ();
}
void* operator new[] (std::size_t size) { return operator new (size); }
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
