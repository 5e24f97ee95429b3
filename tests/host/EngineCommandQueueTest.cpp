/*
 * Checks the bounded command queue. pushGroup accepts a whole group only if all of it fits, pop
 * returns commands first in, first out, and one producer with one consumer passes every command in
 * order.
 */
#include "host/EngineCommandQueue.h"

#include <gtest/gtest.h>

#include <thread>

namespace Rave2RAV3 {
namespace {

TEST (EngineCommandQueue, GroupsGoInWholeOrNotAtAllAndComeOutInOrder)
{
	EngineCommandQueue queue (5);
	EngineCommand group[3] = {{EngineCommand::kSetCooked, 1, 1.0f},
	                          {EngineCommand::kSetCooked, 2, 2.0f},
	                          {EngineCommand::kJoystickX, 0, 1.0f}};
	ASSERT_TRUE (queue.pushGroup (group, 3));
	// Capacity 5 with three used leaves 2 free, so the second group is refused as a whole.
	EXPECT_FALSE (queue.pushGroup (group, 3)); // only two slots left
	EXPECT_EQ (queue.freeSpace (), 2u);
	EngineCommand out {};
	for (int round = 0; round < 4; ++round) // wraps around the ring
	{
		for (int i = 0; i < 3; ++i)
		{
			ASSERT_TRUE (queue.pop (out));
			EXPECT_EQ (out.position, group[i].position);
			EXPECT_EQ (out.kind, group[i].kind);
		}
		EXPECT_FALSE (queue.pop (out));
		ASSERT_TRUE (queue.pushGroup (group, 3));
	}
}

TEST (EngineCommandQueue, OneProducerOneConsumer)
{
	EngineCommandQueue queue (64);
	constexpr uint32_t kCount = 100000;
	std::thread producer ([&] {
		for (uint32_t i = 0; i < kCount;)
		{
			EngineCommand c {EngineCommand::kSetCooked, i, static_cast<float> (i)};
			// A refused push is retried, so each index is sent exactly once.
			if (queue.pushGroup (&c, 1))
				++i;
		}
	});
	uint32_t expected = 0;
	EngineCommand out {};
	while (expected < kCount)
		if (queue.pop (out))
		{
			ASSERT_EQ (out.position, expected);
			++expected;
		}
	producer.join ();
}

} // namespace
} // namespace Rave2RAV3
