/*
 * A ring buffer with one slot more than the capacity, so head == tail means empty and a full ring
 * never looks empty.
 */
#include "host/EngineCommandQueue.h"

namespace Rave2RAV3 {

EngineCommandQueue::EngineCommandQueue (uint32_t capacity)
: m_uCapacity (capacity + 1), m_pSlots (new EngineCommand[capacity + 1])
{}

uint32_t EngineCommandQueue::freeSpace () const
{
	const uint32_t head = m_uHead.load (std::memory_order_acquire);
	const uint32_t tail = m_uTail.load (std::memory_order_relaxed);
	// With capacity 4 (five slots), head 3 and tail 1 give 5 - 3 + 1 = 3 used and 1 free.
	const uint32_t used = tail >= head ? tail - head : m_uCapacity - head + tail;
	return m_uCapacity - 1 - used;
}

bool EngineCommandQueue::pushGroup (const EngineCommand* commands, uint32_t count)
{
	if (count > freeSpace ())
		return false;
	uint32_t tail = m_uTail.load (std::memory_order_relaxed);
	for (uint32_t i = 0; i < count; ++i)
	{
		m_pSlots[tail] = commands[i];
		tail = tail + 1 == m_uCapacity ? 0 : tail + 1;
	}
	// One release store publishes the whole group, so the consumer finds all of it available at
	// once.
	m_uTail.store (tail, std::memory_order_release);
	return true;
}

bool EngineCommandQueue::pop (EngineCommand& out)
{
	const uint32_t head = m_uHead.load (std::memory_order_relaxed);
	if (head == m_uTail.load (std::memory_order_acquire))
		return false;
	out = m_pSlots[head];
	// Releasing head lets the producer's freeSpace count the slot as free only after it has been
	// read.
	m_uHead.store (head + 1 == m_uCapacity ? 0 : head + 1, std::memory_order_release);
	return true;
}

} // namespace Rave2RAV3
