/*
 * The main thread's side of the mailbox. post takes the busy flag, writes each command into its
 * control's or axis's slot, and marks the box posted before releasing it, so take sees the whole
 * group or none of it.
 */
#include "host/EngineCommandMailbox.h"

#include <thread>

namespace Rave2RAV3 {

EngineCommandMailbox::EngineCommandMailbox (uint32_t controls)
: m_uControls (controls), m_pSlots (new EngineCommand[controls + 2]),
  m_pSet (new bool[controls + 2]())
{}

uint32_t EngineCommandMailbox::slotOf (const EngineCommand& command) const
{
	switch (command.kind)
	{
		case EngineCommand::kJoystickX: return m_uControls;
		case EngineCommand::kJoystickY: return m_uControls + 1;
		default: return command.position < m_uControls ? command.position : slotCount ();
	}
}

void EngineCommandMailbox::acquire () const
{
	// The audio thread holds the box for a copy of at most a few hundred slots.
	while (m_bBusy.exchange (true, std::memory_order_acquire))
		std::this_thread::yield ();
}

void EngineCommandMailbox::post (const EngineCommand* commands, uint32_t count)
{
	acquire ();
	for (uint32_t i = 0; i < count; ++i)
	{
		const uint32_t slot = slotOf (commands[i]);
		// Commands for positions past the controls are dropped. A later command for the same slot
		// in one group overwrites an earlier one.
		if (slot >= slotCount ())
			continue;
		m_pSlots[slot] = commands[i];
		m_pSet[slot] = true;
	}
	m_bPosted.store (true, std::memory_order_relaxed);
	release ();
}

} // namespace Rave2RAV3
