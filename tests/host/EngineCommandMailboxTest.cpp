/*
 * Checks the command mailbox, which keeps one slot per control plus two for the joystick axes and
 * holds only the latest command posted to each slot. take passes pending commands to a callback by
 * slot and empties the box, returning false when nothing was pending. peek visits pending commands
 * without removing them. The tests cover that coalescing, unbounded posting with no taker, and one
 * poster thread racing one taker.
 */
#include "host/EngineCommandMailbox.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace Rave2RAV3 {
namespace {

using Taken = std::vector<std::pair<uint32_t, EngineCommand>>;

Taken takeAll (EngineCommandMailbox& box)
{
	Taken taken;
	box.take ([&] (uint32_t slot, const EngineCommand& c) { taken.push_back ({slot, c}); });
	return taken;
}

TEST (EngineCommandMailbox, KeepsTheLastWriteOfEachSlot)
{
	EngineCommandMailbox box (4);
	// Four controls give six slots, and the expected table puts joystick X and Y in slots 4 and 5.
	ASSERT_EQ (box.slotCount (), 6u);
	const EngineCommand first[] = {{EngineCommand::kSetCooked, 1, 1.0f},
	                               {EngineCommand::kSetCooked, 2, 2.0f},
	                               {EngineCommand::kJoystickX, 0, 0.5f},
	                               {EngineCommand::kSetCooked, 9, 9.0f}}; // no such control
	const EngineCommand second[] = {{EngineCommand::kSetNormalized, 2, 0.25f},
	                                {EngineCommand::kJoystickY, 0, -0.5f}};
	box.post (first, 4);
	box.post (second, 2);
	// Position 9 has no slot and is dropped, and slot 2's second write replaces the first, leaving
	// four pending.
	int peeked = 0;
	box.peek ([&] (const EngineCommand&) { ++peeked; });
	EXPECT_EQ (peeked, 4);

	const Taken taken = takeAll (box);
	ASSERT_EQ (taken.size (), 4u);
	const struct
	{
		uint32_t slot;
		EngineCommand::Kind kind;
		float value;
	} expected[] = {{1, EngineCommand::kSetCooked, 1.0f},
	                {2, EngineCommand::kSetNormalized, 0.25f},
	                {4, EngineCommand::kJoystickX, 0.5f},
	                {5, EngineCommand::kJoystickY, -0.5f}};
	for (size_t i = 0; i < taken.size (); ++i)
	{
		EXPECT_EQ (taken[i].first, expected[i].slot) << i;
		EXPECT_EQ (taken[i].second.kind, expected[i].kind) << i;
		EXPECT_EQ (taken[i].second.value, expected[i].value) << i;
	}
	EXPECT_TRUE (takeAll (box).empty ());
	EXPECT_FALSE (box.take ([] (uint32_t, const EngineCommand&) {}));
}

// However long nobody takes, a post is never refused and the box holds the last of each slot.
TEST (EngineCommandMailbox, NeverFillsUp)
{
	EngineCommandMailbox box (2);
	for (uint32_t i = 0; i < 100000; ++i)
	{
		const EngineCommand group[] = {{EngineCommand::kSetCooked, 0, float (i)},
		                               {EngineCommand::kSetCooked, 1, float (i)}};
		box.post (group, 2);
	}
	const Taken taken = takeAll (box);
	ASSERT_EQ (taken.size (), 2u);
	EXPECT_EQ (taken[0].second.value, 99999.0f);
	EXPECT_EQ (taken[1].second.value, 99999.0f);
}

// A group goes in whole: whatever a take sees holds both halves of one post, and the last post
// arrives.
TEST (EngineCommandMailbox, OnePosterOneTaker)
{
	EngineCommandMailbox box (2);
	constexpr uint32_t kCount = 200000;
	std::atomic<bool> done {false};
	std::thread poster ([&] {
		for (uint32_t i = 1; i <= kCount; ++i)
		{
			const EngineCommand group[] = {{EngineCommand::kSetCooked, 0, float (i)},
			                               {EngineCommand::kSetCooked, 1, float (i)}};
			box.post (group, 2);
		}
		done = true;
	});
	float last = 0;
	bool finished = false;
	while (!finished)
	{
		// Reading done before taking makes the final pass see the last post, so the loop cannot
		// end early.
		finished = done.load ();
		const Taken taken = takeAll (box);
		if (taken.empty ())
			continue;
		ASSERT_EQ (taken.size (), 2u);
		// Equal halves show that a take never sees one half of a post without the other.
		ASSERT_EQ (taken[0].second.value, taken[1].second.value);
		ASSERT_GT (taken[0].second.value, last);
		last = taken[0].second.value;
	}
	poster.join ();
	EXPECT_EQ (last, float (kCount));
}

} // namespace
} // namespace Rave2RAV3
