// A host that loads presets and states on its main thread while its audio thread processes.

#include "engine/ParameterIds.h"
#include "tests/common/AmpTable.h"
#include "tests/conformance/PluginFixture.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

namespace Ferrowind::Test {
namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;

TEST_F (PluginFixture, PresetAndStateLoadsWhileProcessing)
{
	constexpr int32 kFrames = 64;
	ASSERT_TRUE (plug->start (48000, kFrames, 2));

	// Two states to alternate between: the defaults, and the defaults with bypass and Gain moved.
	std::vector<char> plain, moved;
	ASSERT_TRUE (plug->saveState (plain));
	moved = plain;
	moved[8] = 0; // Gain (first float after the version) = 0.25f
	moved[9] = 0;
	moved[10] = static_cast<char> (0x80);
	moved[11] = 0x3E;

	std::atomic<bool> stop {false};
	std::atomic<bool> finite {true};
	std::thread audio ([&] {
		std::vector<float> in (kFrames),
		    out[2] = {std::vector<float> (kFrames), std::vector<float> (kFrames)};
		float* inputs[2] = {in.data (), in.data ()};
		float* outputs[2] = {out[0].data (), out[1].data ()};
		int block = 0;
		while (!stop.load ())
		{
			for (int32 i = 0; i < kFrames; ++i)
				in[i] = 0.3f * std::sin (0.01f * static_cast<float> (block * kFrames + i));
			plug->process (inputs, outputs, kFrames);
			for (const auto& ch : out)
				for (float v : ch)
					if (!std::isfinite (v))
						finite = false;
			++block;
		}
	});

	IEditController* controller = plug->controller ();
	for (int round = 0; round < 200; ++round)
	{
		controller->setParamNormalized (ParamId::kPresets,
		                                (round % kPresetCount) / double (kPresetCount - 1));
		const auto& chunk = round % 2 ? moved : plain;
		EXPECT_EQ (plug->loadState (chunk.data (), chunk.size ()), kResultOk);
		std::vector<char> saved;
		EXPECT_TRUE (plug->saveState (saved));
		EXPECT_EQ (saved.size (), 222u);
	}
	std::this_thread::sleep_for (std::chrono::milliseconds (20));
	stop = true;
	audio.join ();
	EXPECT_TRUE (finite.load ());

	// Once the audio thread has taken every queued write, the engine holds the last state.
	std::vector<float> in (kFrames), out (kFrames);
	float* inputs[2] = {in.data (), in.data ()};
	float* outputs[2] = {out.data (), out.data ()};
	plug->process (inputs, outputs, kFrames);
	std::vector<char> last;
	ASSERT_TRUE (plug->saveState (last));
	EXPECT_EQ (last, moved);
}

// Automation and preset loads both move "Gain": whichever reaches the engine last is what a
// saved project holds. Every block automates Gain to the same value after the loads it takes,
// so once a block has run after a load, the saved Gain is the automated one.
TEST_F (PluginFixture, SavedStateHoldsWhatTheEngineStoredLast)
{
	constexpr int32 kFrames = 32;
	ASSERT_TRUE (plug->start (48000, kFrames, 2));
	const ParamID gain = positionOf ("Gain");
	std::atomic<bool> stop {false};
	std::atomic<int> blocks {0};
	std::thread audio ([&] {
		std::vector<float> in (kFrames, 0.1f), out (kFrames);
		const float* inputs[2] = {in.data (), in.data ()};
		float* outputs[2] = {out.data (), out.data ()};
		while (!stop.load ())
		{
			plug->inputChanges ().set (gain, 1.0);
			plug->process (inputs, outputs, kFrames);
			blocks.fetch_add (1);
		}
	});

	auto savedGain = [&] {
		std::vector<char> saved;
		EXPECT_TRUE (plug->saveState (saved));
		float value = 0;
		std::memcpy (&value, saved.data () + 8 + 4 * gain, 4);
		return value;
	};
	while (blocks.load () < 2)
		std::this_thread::yield ();
	const float automated = savedGain ();

	IEditController* controller = plug->controller ();
	for (int round = 0; round < 300; ++round)
	{
		controller->setParamNormalized (ParamId::kPresets,
		                                (round % kPresetCount) / double (kPresetCount - 1));
		// One block may have begun before the load; the one after it takes the load first.
		const int seen = blocks.load ();
		while (blocks.load () < seen + 2)
			std::this_thread::yield ();
		ASSERT_EQ (savedGain (), automated) << "round " << round;
	}
	stop = true;
	audio.join ();
}

} // namespace
} // namespace Ferrowind::Test
