// The saved state chunk: layout, round trip, old and damaged chunks, factory presets.

#include "engine/ParameterIds.h"
#include "tests/amp/AmpHarness.h"
#include "tests/common/AmpTable.h"

#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <cstring>
#include <random>

namespace Ferrowind::Test {
namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;

constexpr ParamID kGain = positionOf ("Gain");
constexpr ParamID kTubes = positionOf ("Tubes");
constexpr ParamID kCab = positionOf ("Cab");
constexpr ParamID kGuitarType = positionOf ("GuitarType");
// Size in bytes of a current-version chunk. Every offset below assumes it.
constexpr size_t kChunk = 222;
// Follows the 8-byte header and 4 bytes per control. Bypass is an int16 here, and the joystick
// floats start 2 bytes later.
constexpr size_t kBypassOffset = 8 + kControlCount * 4;

// For example, position 0 (Gain) sits at byte 8 and position 36 at byte 152.
constexpr size_t offsetOf (ParamID position) { return 8 + 4 * position; }

// Values follow the controller's index order, so two of these vectors compare parameter by
// parameter.
std::vector<double> parameterValues (IEditController* controller)
{
	std::vector<double> values;
	for (int32 i = 0; i < controller->getParameterCount (); ++i)
	{
		ParameterInfo info {};
		controller->getParameterInfo (i, info);
		values.push_back (controller->getParamNormalized (info.id));
	}
	return values;
}

// memcpy reads unaligned bytes in the host's byte order. There is no bounds check: the caller
// keeps offset + sizeof(T) within the chunk.
template <typename T>
T field (const std::vector<char>& chunk, size_t offset)
{
	T v;
	std::memcpy (&v, chunk.data () + offset, sizeof v);
	return v;
}

TEST_F (AmpFixture, FreshInstanceWritesTheDefaultChunk)
{
	std::vector<char> chunk;
	ASSERT_TRUE (plug->saveState (chunk));
	ASSERT_EQ (chunk.size (), kChunk);
	// The 8-byte header holds version 1, low byte first.
	const char version[8] = {1, 0, 0, 0, 0, 0, 0, 0};
	EXPECT_EQ (std::memcmp (chunk.data (), version, 8), 0);
	EXPECT_EQ (field<float> (chunk, offsetOf (kGain)), 0.5f);
	EXPECT_EQ (field<int32> (chunk, offsetOf (kTubes)), 3);
	EXPECT_EQ (field<uint32> (chunk, offsetOf (kCab)), 0u);
	EXPECT_EQ (field<int16> (chunk, kBypassOffset), 0);
	EXPECT_EQ (field<float> (chunk, kBypassOffset + 2), 0.f); // joystick
}

TEST_F (AmpFixture, EveryControlSurvivesARoundTrip)
{
	ASSERT_TRUE (plug->start (44100, 128, 2));
	// A fixed seed makes the random settings the same on every run.
	std::mt19937 random (7);
	std::uniform_real_distribution<double> unit (0.0, 1.0);
	for (ParamID p = 0; p < kControlCount; ++p)
		setParam (p, unit (random));
	setParam (ParamId::kJoystickX, 0.8);
	setParam (ParamId::kBypass, 1.0);
	plug->flushParameters ();
	std::vector<char> saved;
	ASSERT_TRUE (plug->saveState (saved));

	std::string error;
	auto other = Host::PlugInstance::create (module->factory (), error);
	// The load goes into an instance that was never started.
	ASSERT_EQ (other->loadState (saved.data (), saved.size ()), kResultOk);
	std::vector<char> again;
	ASSERT_TRUE (other->saveState (again));
	// The round trip must be byte for byte.
	EXPECT_EQ (again, saved);
	// Both controllers show what the chunk holds.
	ASSERT_EQ (plug->loadState (saved.data (), saved.size ()), kResultOk);
	const auto mine = parameterValues (plug->controller ());
	const auto theirs = parameterValues (other->controller ());
	for (size_t i = 0; i < kControlCount; ++i)
		EXPECT_EQ (theirs[i], mine[i]) << "parameter " << i;
}

TEST_F (AmpFixture, VersionZeroChunkLoadsWithoutJoystick)
{
	std::vector<char> chunk;
	plug->saveState (chunk);
	// Only the low byte of the version was non-zero, so the header now reads version 0.
	chunk[0] = 0;
	chunk[8] = chunk[9] = 0; // Gain = 0.0625 (0x3D800000)
	chunk[10] = static_cast<char> (0x80);
	chunk[11] = 0x3D;
	// A version-0 chunk is 8 bytes shorter: the joystick bytes are absent.
	chunk.resize (kChunk - 8);
	ASSERT_EQ (plug->loadState (chunk.data (), chunk.size ()), kResultOk);
	std::vector<char> now;
	plug->saveState (now);
	EXPECT_EQ (field<float> (now, 8), 0.0625f);
}

TEST_F (AmpFixture, DamagedChunksChangeNothing)
{
	ASSERT_TRUE (plug->start (48000, 128, 2));
	std::vector<char> good;
	plug->saveState (good);
	std::vector<char> altered = good;
	// Byte 11 is the top byte of Gain's little-endian float.
	altered[8 + 3] = 0x3E; // Gain 0.125-ish: a valid change, so a half load would show

	const float nan = std::numeric_limits<float>::quiet_NaN ();
	struct Case
	{
		std::string what;
		std::vector<char> chunk;
	} cases[] = {
	    {"truncated in the controls", std::vector<char> (altered.begin (), altered.begin () + 100)},
	    {"truncated before bypass", std::vector<char> (altered.begin (), altered.begin () + 212)},
	    {"truncated in the joystick", std::vector<char> (altered.begin (), altered.begin () + 218)},
	    {"empty", {}},
	};
	// The three truncations cut inside the controls, just before bypass and inside the joystick.
	std::vector<Case> all (std::begin (cases), std::end (cases));
	auto withNan = altered;
	// Position 1 gets a NaN while the rest of the chunk stays valid.
	std::memcpy (withNan.data () + 8 + 1 * 4, &nan, 4);
	all.push_back ({"a float that is not a number", withNan});
	// Layouts of a later version are not guessed at.
	for (uint64 version : {uint64 (2), uint64 (0x100), ~uint64 (0)})
	{
		auto newer = altered;
		// The 8-byte version field is overwritten with 2, 256 and all ones in turn.
		std::memcpy (newer.data (), &version, 8);
		all.push_back ({"version " + std::to_string (version), newer});
	}
	auto badIndex = altered;
	const uint32 thirteen = 13;
	std::memcpy (badIndex.data () + offsetOf (kCab), &thirteen, 4); // "Cab" has 12 entries
	all.push_back ({"an index past its list", badIndex});

	const auto paramsBefore = parameterValues (plug->controller ());
	for (const auto& c : all)
	{
		// Each damaged chunk must be refused. Flushing afterwards pushes any half-applied change
		// into the engine, so the save and the controller would show it.
		EXPECT_EQ (plug->loadState (c.chunk.data (), c.chunk.size ()), kResultFalse) << c.what;
		plug->flushParameters ();
		std::vector<char> now;
		plug->saveState (now);
		EXPECT_EQ (now, good) << c.what;
		EXPECT_EQ (parameterValues (plug->controller ()), paramsBefore) << c.what;
	}
	// Bytes after the last field belong to a newer writer and are ignored.
	auto longer = altered;
	longer.insert (longer.end (), {1, 2, 3, 4});
	EXPECT_EQ (plug->loadState (longer.data (), longer.size ()), kResultOk);
}

TEST_F (AmpFixture, AStateSavedRightAfterALoadHoldsTheLoad)
{
	// Active, but the host has not processed since: the engine has not taken the load yet.
	ASSERT_TRUE (plug->start (48000, 128, 2));
	std::vector<char> chunk;
	plug->saveState (chunk);
	chunk[8 + 3] = 0x3E;        // Gain
	// Writes the low byte of Cab's 4-byte index, which is 0 by default, so the index becomes 9.
	chunk[offsetOf (kCab)] = 9; // "C1x10"
	chunk[kBypassOffset] = 1;
	ASSERT_EQ (plug->loadState (chunk.data (), chunk.size ()), kResultOk);
	std::vector<char> saved;
	plug->saveState (saved);
	// No block has run since the load, yet the save must already match it.
	EXPECT_EQ (saved, chunk);
	// A preset change after the load must still show in the next save: entry 4 sets GuitarType to
	// 1.
	plug->controller ()->setParamNormalized (ParamId::kPresets, 4.0 / 12.0);
	plug->saveState (saved);
	EXPECT_EQ (field<uint32> (saved, offsetOf (kGuitarType)), 1u);
}

// Some hosts keep a plug-in active while the transport is paused and call process no more:
// loads then wait for the next block, and are never refused however many come.
TEST_F (AmpFixture, LoadsWhileActiveAndNotProcessingAreNeverRefused)
{
	ASSERT_TRUE (plug->start (48000, 128, 2));
	// The instance stays active but is told it is not processing.
	plug->processor ()->setProcessing (false);
	std::vector<char> plain, moved;
	plug->saveState (plain);
	moved = plain;
	moved[8 + 3] = 0x3E;        // Gain
	moved[offsetOf (kCab)] = 9; // "C1x10"
	// Even loads use plain and odd loads use moved, so the last load (i = 2999) is moved. Every
	// hundredth step slips a preset change in between, and the next load overrides it.
	for (int i = 0; i < 3000; ++i)
	{
		if (i % 100 == 50)
			plug->controller ()->setParamNormalized (ParamId::kPresets, 4.0 / 12.0);
		const auto& chunk = i % 2 ? moved : plain;
		ASSERT_EQ (plug->loadState (chunk.data (), chunk.size ()), kResultOk) << "load " << i;
	}
	std::vector<char> saved;
	plug->saveState (saved);
	EXPECT_EQ (saved, moved);
	// The engine takes the last load when processing resumes.
	plug->processor ()->setProcessing (true);
	plug->flushParameters ();
	std::vector<float> in (128, 0.0f), out (128);
	const float* ip[2] = {in.data (), in.data ()};
	float* op[2] = {out.data (), out.data ()};
	// One silent 128-frame block. Both channels share a single input and a single output buffer.
	plug->process (ip, op, 128);
	plug->saveState (saved);
	EXPECT_EQ (saved, moved);
	// Cab index 9 of 12 entries normalises to 9/11.
	EXPECT_EQ (plug->controller ()->getParamNormalized (kCab), 9.0 / 11.0);
}

TEST_F (AmpFixture, FactoryPresetMovesEngineAndParameters)
{
	ASSERT_TRUE (plug->start (48000, 128, 2));
	// Clearing first means only restarts caused by the preset are seen.
	plug->handler ().clear ();
	// Entry 4 is the one BASS preset.
	plug->controller ()->setParamNormalized (ParamId::kPresets, 4.0 / 12.0);
	plug->flushParameters ();
	std::vector<char> chunk;
	plug->saveState (chunk);
	EXPECT_EQ (field<uint32> (chunk, offsetOf (kGuitarType)), 1u);
	// The preset's own table value is what the engine must now hold.
	EXPECT_EQ (field<uint32> (chunk, offsetOf (kCab)), *presetValue (4, "Cab"));
	EXPECT_NEAR (field<float> (chunk, offsetOf (kGain)), *presetValue (4, "Gain"), 1e-3);
	EXPECT_EQ (plug->controller ()->getParamNormalized (kGuitarType), 1.0);
	bool told = false;
	for (int32 flags : plug->handler ().restarts ())
		told |= (flags & kParamValuesChanged) != 0;
	EXPECT_TRUE (told);

	// Back to entry 0: the presets' zero selectors (stored as -0.0) select index 0.
	plug->controller ()->setParamNormalized (ParamId::kPresets, 0.0);
	plug->flushParameters ();
	plug->saveState (chunk);
	EXPECT_EQ (field<uint32> (chunk, offsetOf (kGuitarType)), 0u);
	EXPECT_EQ (field<uint32> (chunk, offsetOf (kCab)), 0u);
	EXPECT_EQ (plug->controller ()->getParamNormalized (kGuitarType), 0.0);
}

} // namespace
} // namespace Ferrowind::Test
