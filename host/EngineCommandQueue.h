#pragma once
// Wait-free single-producer single-consumer queue of engine writes: the main thread (state and
// preset loads) produces, the audio thread applies them at the start of its next block.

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

class EngineCommandQueue
{
public:
	explicit EngineCommandQueue (uint32_t capacity);

	// Producer side. A group is pushed whole or not at all, so a state is never half applied.
	bool pushGroup (const EngineCommand* commands, uint32_t count);
	uint32_t freeSpace () const;

	// Consumer side.
	bool pop (EngineCommand& out);

private:
	const uint32_t m_uCapacity;
	std::unique_ptr<EngineCommand[]> m_pSlots;
	alignas (64) std::atomic<uint32_t> m_uHead {0}; // next slot to read
	alignas (64) std::atomic<uint32_t> m_uTail {0}; // next slot to write
};

} // namespace Rave2RAV3
