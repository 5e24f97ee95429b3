#pragma once
// The engine writes of state and preset loads, handed from the main thread to the audio thread.
// One slot per control and joystick axis keeps the latest write, so loads coalesce and are never
// refused, however long the audio thread stays away (a host may keep the plug-in active without
// processing). The main thread posts a group whole; the audio thread takes whatever is posted at
// the start of a block without ever waiting, and leaves it for the next block while the main
// thread is posting.

#include <atomic>
#include <cstdint>
#include <memory>

namespace Rave2RAV3 {

struct EngineCommand
{
	enum Kind : uint8_t
	{
		kSetCooked,
		kSetNormalized,
		kJoystickX,
		kJoystickY,
	};
	Kind kind;
	uint32_t position;
	float value;
};

class EngineCommandMailbox
{
public:
	// Slots 0 .. controls - 1 for the controls, then one for each joystick axis.
	explicit EngineCommandMailbox (uint32_t controls);

	uint32_t slotCount () const { return m_uControls + 2; }
	// The slot a command writes; slotCount () for a position past the controls.
	uint32_t slotOf (const EngineCommand& command) const;

	// Main thread. Waits only while the audio thread takes the slots.
	void post (const EngineCommand* commands, uint32_t count);
	// Main thread: calls each (command) for every write posted and not yet taken, in slot order.
	template <typename Each>
	void peek (Each&& each) const
	{
		acquire ();
		for (uint32_t s = 0; s < slotCount (); ++s)
			if (m_pSet[s])
				each (m_pSlots[s]);
		release ();
	}

	// Audio thread, never waits: calls each (slot, command) for every posted write, in slot
	// order, and empties the box; false when nothing was posted or the main thread is posting.
	// `each` runs while the main thread is kept out, so it must be short.
	template <typename Each>
	bool take (Each&& each)
	{
		if (!m_bPosted.load (std::memory_order_acquire) ||
		    m_bBusy.exchange (true, std::memory_order_acquire))
			return false;
		for (uint32_t s = 0; s < slotCount (); ++s)
			if (m_pSet[s])
			{
				m_pSet[s] = false;
				each (s, m_pSlots[s]);
			}
		m_bPosted.store (false, std::memory_order_relaxed);
		release ();
		return true;
	}

private:
	void acquire () const;
	void release () const { m_bBusy.store (false, std::memory_order_release); }

	const uint32_t m_uControls;
	std::unique_ptr<EngineCommand[]> m_pSlots;
	std::unique_ptr<bool[]> m_pSet;
	mutable std::atomic<bool> m_bBusy {false};
	std::atomic<bool> m_bPosted {false};
};

} // namespace Rave2RAV3
