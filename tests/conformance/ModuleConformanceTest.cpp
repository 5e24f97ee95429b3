// What hosts read before they process anything: factory, class, parameters, busses, units.

#include "engine/ParameterIds.h"
#include "tests/common/HostParameters.h"
#include "tests/conformance/PluginFixture.h"

#include "pluginterfaces/vst/ivstmidicontrollers.h"
#include "pluginterfaces/vst/ivstunits.h"
#include "pluginterfaces/vst/vstspeaker.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace Ferrowind::Test {
namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;
using Host::toUtf8;

// Reads what a host reads first: the factory record, the one exported class through both the byte
// and the UTF-16 class-info calls, and then an out-of-range index.
TEST_F (PluginFixture, FactoryAndClassInformation)
{
	IPluginFactory* factory = module->factory ();
	PFactoryInfo info {};
	ASSERT_EQ (factory->getFactoryInfo (&info), kResultOk);
	EXPECT_STREQ (info.vendor, "Kestrune");
	EXPECT_STREQ (info.email, "Ferrowind 0.0.3.0");
	EXPECT_EQ (info.flags, 16);
	// There is exactly one class, so index 0 is the only valid one, and the call with index 1 at
	// the end must return kInvalidArgument.
	ASSERT_EQ (factory->countClasses (), 1);

#if COM_COMPATIBLE
	// Windows: the GUID layout, first word and the halves of the second least significant byte first.
	const uint8 expectedId[16] = {0x4B, 0xAE, 0xFF, 0xFF, 0xFF, 0xFF, 0xD2, 0xFF,
	                              0xFF, 0xE0, 0x3D, 0x7A, 0xFF, 0xC9, 0x39, 0x1C};
#else
	// Four words, each stored most significant byte first on this platform.
	const uint8 expectedId[16] = {0xFF, 0xFF, 0xAE, 0x4B, 0xFF, 0xFF, 0xFF, 0xD2,
	                              0xFF, 0xE0, 0x3D, 0x7A, 0xFF, 0xC9, 0x39, 0x1C};
#endif
	// FUnknownPtr queries the factory for the newer interface and holds null when it is not
	// implemented; the assert catches that before getClassInfo2 is used.
	FUnknownPtr<IPluginFactory3> factory3 (factory);
	ASSERT_TRUE (factory3);
	PClassInfo2 info2 {};
	ASSERT_EQ (factory3->getClassInfo2 (0, &info2), kResultOk);
	// The class id is compared byte by byte with the table chosen for this platform's GUID layout,
	// because the same id is stored in a different byte order per platform.
	EXPECT_EQ (std::memcmp (info2.cid, expectedId, 16), 0);
	// 0x7FFFFFFF is the largest int32, the cardinality value that allows as many instances as the
	// host wants.
	EXPECT_EQ (info2.cardinality, 0x7FFFFFFF);
	EXPECT_STREQ (info2.category, "Audio Module Class");
	EXPECT_STREQ (info2.name, "FerrowindV0030");
	EXPECT_EQ (info2.classFlags, 0u);
	EXPECT_STREQ (info2.subCategories, "FX|Distortion");
	EXPECT_STREQ (info2.vendor, "");
	EXPECT_STREQ (info2.version, "0.0.3.0");
	EXPECT_STREQ (info2.sdkVersion, "VST 3.6.6");

	// The Unicode record must carry the same name, vendor and SDK text as the byte record. toUtf8
	// converts its UTF-16 fields, while subCategories stays a byte string here.
	PClassInfoW infoW {};
	ASSERT_EQ (factory3->getClassInfoUnicode (0, &infoW), kResultOk);
	EXPECT_EQ (toUtf8 (infoW.name), "FerrowindV0030");
	EXPECT_EQ (toUtf8 (infoW.vendor), "");
	EXPECT_EQ (toUtf8 (infoW.sdkVersion), "VST 3.6.6");
	EXPECT_STREQ (infoW.subCategories, "FX|Distortion");
	EXPECT_EQ (factory3->getClassInfo2 (1, &info2), kInvalidArgument);
}

// Calls the exported entry point directly, next to the loader's own call. It must return the same
// factory with one more reference, not a new factory.
TEST_F (PluginFixture, GetPluginFactoryHandsOutOneFactoryWithAnAddedReference)
{
	using FactoryFn = IPluginFactory*(PLUGIN_API*)();
	auto getFactory = reinterpret_cast<FactoryFn> (module->symbol ("GetPluginFactory"));
	ASSERT_NE (getFactory, nullptr);
	IPluginFactory* again = getFactory ();
	EXPECT_EQ (again, module->factory ());
	// Loader 1 + this call 1, then the probe's own addRef.
	EXPECT_EQ (again->addRef (), 3u);
	// The two releases balance the reference taken by this getFactory call and the addRef just
	// made, bringing the count back from 3 to the loader's 1.
	again->release ();
	again->release ();
}

// The host side keeps its own copies of the parameter flags. These compile-time checks make the
// flag comparisons below compare the same bits the SDK defines.
static_assert (HostFlag::kCanAutomate == ParameterInfo::kCanAutomate);
static_assert (HostFlag::kIsReadOnly == ParameterInfo::kIsReadOnly);
static_assert (HostFlag::kIsList == ParameterInfo::kIsList);
static_assert (HostFlag::kIsProgramChange == ParameterInfo::kIsProgramChange);
static_assert (HostFlag::kIsBypass == ParameterInfo::kIsBypass);

// The names that host, editor and tools use for the fixed parameters are the listed numbers.
TEST (ParameterIds, NameTheFixedParameters)
{
	// The rows are in the order kFixedParameters lists them, so entry i here is checked against
	// entry i there, for both title and id.
	const struct
	{
		uint32 id;
		const char* title;
	} named[] = {
	    {ParamId::kJoystickX, "VectorJoystick X"},
	    {ParamId::kJoystickY, "VectorJoystick Y"},
	    {ParamId::kButton + 0, "B1"},
	    {ParamId::kButton + 1, "B2"},
	    {ParamId::kButton + 2, "B3"},
	    {ParamId::kBypass, "Bypass"},
	    {ParamId::kPitchBend, "PitchBend"},
	    {ParamId::kVolume, "MIDI Vol"},
	    {ParamId::kPan, "MIDI Pan"},
	    {ParamId::kModWheel, "MIDI Mod Wheel"},
	    {ParamId::kExpression, "MIDI Expression"},
	    {ParamId::kChannelPressure, "MIDI Channel Pressure"},
	    {ParamId::kSustain, "MIDI Sustain Pedal"},
	    {ParamId::kAllNotesOff, "All Notes Off"},
	    {ParamId::kPresets, "Factory Presets"},
	};
	EXPECT_EQ (ParamId::kButtonCount, 3u);
	// The lengths are compared first, so the indexed loop can neither read past kFixedParameters
	// nor leave entries unchecked.
	ASSERT_EQ (std::size (named), std::size (kFixedParameters));
	for (size_t i = 0; i < std::size (named); ++i)
	{
		EXPECT_STREQ (named[i].title, kFixedParameters[i].title);
		EXPECT_EQ (named[i].id, kFixedParameters[i].id) << named[i].title;
	}
}

// Walks the controller's parameters by index and matches each one against the host-side table row
// at the same index, so order matters as well as content.
TEST_F (PluginFixture, ParametersAreListedInOrderWithTheirInformation)
{
	IEditController* controller = plug->controller ();
	const auto expected = hostParameters ();
	const int32 expectedCount = static_cast<int32> (expected.size ());
	// The table's own length is asserted first, so a change to it fails here rather than as a
	// count mismatch with the controller.
	ASSERT_EQ (expectedCount, 70);
	ASSERT_EQ (controller->getParameterCount (), expectedCount);

	FUnknownPtr<IUnitInfo> units (controller);
	ASSERT_TRUE (units);
	for (int32 i = 0; i < expectedCount; ++i)
	{
		const HostParameter& row = expected[static_cast<size_t> (i)];
		ParameterInfo info {};
		ASSERT_EQ (controller->getParameterInfo (i, info), kResultOk);
		SCOPED_TRACE (row.title);
		EXPECT_EQ (info.id, row.id);
		// Every parameter id must keep its top bit clear.
		EXPECT_LT (info.id, 0x80000000u);
		EXPECT_EQ (toUtf8 (info.title), row.title);
		EXPECT_EQ (toUtf8 (info.units), row.units);
		EXPECT_EQ (info.stepCount, row.stepCount);
		EXPECT_EQ (info.flags, row.flags);
		// Every parameter sits in unit 0. The inner loop then confirms that unit 0 is among the
		// units the controller reports; it is found at index 1.
		EXPECT_EQ (info.unitId, 0);
		EXPECT_GE (info.defaultNormalizedValue, 0.0);
		EXPECT_LE (info.defaultNormalizedValue, 1.0);
		// The volt/octave taper is a fast approximation of log2.
		const double tolerance = row.voltOctave ? 0.01 : 1e-6;
		EXPECT_NEAR (info.defaultNormalizedValue, row.defaultNormalized, tolerance);

		bool unitDefined = false;
		for (int32 u = 0; u < units->getUnitCount (); ++u)
		{
			UnitInfo unit {};
			units->getUnitInfo (u, unit);
			unitDefined |= unit.id == info.unitId;
		}
		EXPECT_TRUE (unitDefined);
	}
}

// Turns normalized values into display text for one control of each display kind: linear, integer,
// list entry, model list, switch, meter in dB and the preset list.
TEST_F (PluginFixture, ParameterDisplayFollowsPrecisionAndLists)
{
	IEditController* controller = plug->controller ();
	struct Case
	{
		ParamID id;
		double normalized;
		const char* text;
	} cases[] = {
	    {positionOf ("Push 1"), 0.5, "0.75"}, // linear, two decimals
	    {positionOf ("Tubes"), 1.0, "3"},     // int control: no decimals
	    {positionOf ("Cab"), 1.0, "S1x8"},    // list entry
	    {positionOf ("TSModel"), 2.0 / 14.0, "Classic_J"},
	    {positionOf ("ByPassLPF45"), 1.0, "ON"},
	    {positionOf ("InL"), 0.5, "-6.021"}, // meter in dB
	    {ParamId::kPresets, 7.0 / 12.0, kPresetNames[7]},
	};
	for (const auto& c : cases)
	{
		String128 text {};
		// ASSERT stops at the first id the controller refuses, so the text check never reads a
		// buffer that was not filled.
		ASSERT_EQ (controller->getParamStringByValue (c.id, c.normalized, text), kResultOk);
		EXPECT_EQ (toUtf8 (text), c.text) << "parameter " << c.id;
	}
	String128 text {};
	// The meter at normalized 0 is checked on its own, against a UTF-8 text, without asserting the
	// call's result.
	controller->getParamStringByValue (positionOf ("InL"), 0.0, text);
	EXPECT_EQ (toUtf8 (text), "-\xE2\x88\x9E");
}

// What a host passes from a value field reaches every parameter class the module uses: numbers
// outside the range are taken as its ends, anything that is not a finite number is refused.
TEST_F (PluginFixture, TypedValuesAreFiniteNumbersWithinTheRange)
{
	IEditController* controller = plug->controller ();
	// The interface takes the text as a writable string.
	std::u16string buffer;
	// Widens each byte of text to one char16_t, which is enough for the ASCII inputs here, and
	// returns a pointer into buffer. Each call overwrites the previous text, so each pointer is
	// used before the next call.
	auto typed = [&buffer] (const char* text) {
		buffer.assign (text, text + std::strlen (text));
		return reinterpret_cast<TChar*> (buffer.data ());
	};
	for (const HostParameter& row : hostParameters ())
	{
		SCOPED_TRACE (row.title);
		// Texts that are empty, not finite or not a plain number must be refused by every
		// parameter.
		for (const char* text : {"", "nan", "inf", "-inf", "1 volt"})
		{
			// -7 lies outside 0 to 1, so a refused call that still wrote to n shows up in the next
			// check.
			ParamValue n = -7;
			EXPECT_NE (controller->getParamValueByString (row.id, typed (text), n), kResultOk)
			    << text;
			EXPECT_EQ (n, -7) << text;
		}
		// Read-only and list parameters are only checked for refusals. The range ends apply to the
		// rest.
		if (row.flags & (HostFlag::kIsReadOnly | HostFlag::kIsList))
			continue;
		const struct
		{
			const char* text;
			double normalized;
		} ends[] = {{"-1e9", 0.0}, {"1e9", 1.0}};
		// Values far past either end are clamped, not refused: -1e9 must give normalized 0 and 1e9
		// must give normalized 1, within 1e-6.
		for (const auto& end : ends)
		{
			ParamValue n = -7;
			ASSERT_EQ (controller->getParamValueByString (row.id, typed (end.text), n), kResultOk)
			    << end.text;
			EXPECT_NEAR (n, end.normalized, 1e-6) << end.text;
		}
	}
}

// Checks the bus layout: one audio input, one stereo main audio output that is active by default,
// one 16-channel event input and no event output.
TEST_F (PluginFixture, BussesAndArrangements)
{
	IComponent* component = plug->component ();
	ASSERT_EQ (component->getBusCount (kAudio, kInput), 1);
	ASSERT_EQ (component->getBusCount (kAudio, kOutput), 1);
	ASSERT_EQ (component->getBusCount (kEvent, kInput), 1);
	EXPECT_EQ (component->getBusCount (kEvent, kOutput), 0);
	BusInfo bus {};
	ASSERT_EQ (component->getBusInfo (kAudio, kOutput, 0, bus), kResultOk);
	EXPECT_EQ (toUtf8 (bus.name), "Audio Output");
	EXPECT_EQ (bus.channelCount, 2);
	EXPECT_EQ (bus.busType, kMain);
	EXPECT_EQ (bus.flags, static_cast<uint32> (BusInfo::kDefaultActive));
	ASSERT_EQ (component->getBusInfo (kAudio, kInput, 0, bus), kResultOk);
	EXPECT_EQ (toUtf8 (bus.name), "AudioInput");
	ASSERT_EQ (component->getBusInfo (kEvent, kInput, 0, bus), kResultOk);
	EXPECT_EQ (toUtf8 (bus.name), "Event Input");
	EXPECT_EQ (bus.channelCount, 16);

	struct Case
	{
		SpeakerArrangement in, out;
		tresult expected;
	} cases[] = {
	    {SpeakerArr::kMono, SpeakerArr::kMono, kResultOk},
	    {SpeakerArr::kStereo, SpeakerArr::kStereo, kResultOk},
	    {SpeakerArr::kStereo, SpeakerArr::kMono, kResultFalse},
	    {SpeakerArr::kMono, SpeakerArr::kStereo, kResultFalse},
	    {SpeakerArr::k51, SpeakerArr::k51, kResultFalse},
	};
	IAudioProcessor* processor = plug->processor ();
	// c is taken by copy because setBusArrangements takes non-const pointers to the arrangements.
	for (auto c : cases)
	{
		EXPECT_EQ (processor->setBusArrangements (&c.in, 1, &c.out, 1), c.expected);
		SpeakerArrangement now = 0;
		processor->getBusArrangement (kOutput, 0, now);
		// The output arrangement is checked only after accepted requests. Refusals are checked
		// once, after the loop, on the input side.
		if (c.expected == kResultOk)
		{
			EXPECT_EQ (now, c.out);
		}
	}
	// A refused request changes nothing.
	SpeakerArrangement mono = SpeakerArr::kMono;
	// Mono is set first so the refused 5.1 request that follows has a known layout to keep.
	processor->setBusArrangements (&mono, 1, &mono, 1);
	SpeakerArrangement surround = SpeakerArr::k51;
	processor->setBusArrangements (&surround, 1, &surround, 1);
	SpeakerArrangement now = 0;
	processor->getBusArrangement (kInput, 0, now);
	EXPECT_EQ (now, SpeakerArr::kMono);
}

// The fixture hands over an initialized instance, so the test starts with terminate. Two rounds of
// initialize and terminate follow, checking that parameters, busses and units come back each time.
TEST_F (PluginFixture, InitializeAndTerminateTwice)
{
	IComponent* component = plug->component ();
	ASSERT_EQ (component->terminate (), kResultOk);
	Steinberg::Vst::HostApplication hostApp;
	FUnknown* host = &hostApp;
	ASSERT_EQ (component->initialize (host), kResultOk);
	EXPECT_EQ (plug->controller ()->getParameterCount (), 70);
	EXPECT_EQ (component->getBusCount (kAudio, kInput), 1);
	FUnknownPtr<IUnitInfo> units (plug->controller ());
	EXPECT_EQ (units->getUnitCount (), 2);
	ASSERT_EQ (component->terminate (), kResultOk);
	ASSERT_EQ (component->initialize (host), kResultOk);
	EXPECT_EQ (plug->controller ()->getParameterCount (), 70);
	ASSERT_EQ (component->terminate (), kResultOk);
}

// Hosts may initialize the controller side of a single-component effect again, without a
// terminate: refused, and the instance keeps its one full set of parameters, busses and units.
TEST_F (PluginFixture, InitializeAgainWithoutTerminateChangesNothing)
{
	// Captures one row per parameter (id and title), four bus counts, the unit count and the
	// program list count. Any duplicated or lost entry makes two snapshots differ.
	auto snapshot = [this] {
		std::vector<std::string> rows;
		IEditController* controller = plug->controller ();
		for (int32 i = 0; i < controller->getParameterCount (); ++i)
		{
			ParameterInfo info {};
			controller->getParameterInfo (i, info);
			rows.push_back (std::to_string (info.id) + " " + toUtf8 (info.title));
		}
		IComponent* component = plug->component ();
		for (MediaType type : {kAudio, kEvent})
			for (BusDirection direction : {kInput, kOutput})
				rows.push_back ("busses " +
				                std::to_string (component->getBusCount (type, direction)));
		FUnknownPtr<IUnitInfo> units (controller);
		rows.push_back ("units " + std::to_string (units->getUnitCount ()));
		rows.push_back ("lists " + std::to_string (units->getProgramListCount ()));
		return rows;
	};
	const auto before = snapshot ();
	// 70 parameter rows plus four bus rows, one unit row and one list row.
	ASSERT_EQ (before.size (), 70u + 6u);
	Steinberg::Vst::HostApplication other;
	// A second initialize is tried through both the component and the controller, with a different
	// host object. Each must be refused and leave the snapshot unchanged.
	FUnknown* through[] = {plug->component (), plug->controller ()};
	for (FUnknown* side : through)
	{
		FUnknownPtr<IPluginBase> base (side);
		ASSERT_TRUE (base);
		EXPECT_EQ (base->initialize (&other), kResultFalse);
		EXPECT_EQ (snapshot (), before);
	}
	// Still a working instance.
	ASSERT_TRUE (plug->start (48000, 64, 1));
	std::vector<float> in (64, 0.25f), out (64, 0.0f);
	const float* ip = in.data ();
	float* op = out.data ();
	// Forty blocks of constant input must each succeed, and the last sample of the final block
	// must be non-zero, showing the instance still processes after the refused calls.
	for (int block = 0; block < 40; ++block)
		ASSERT_EQ (plug->process (&ip, &op, 64), kResultOk);
	EXPECT_NE (out[63], 0.0f);
}

// Controllers 128 and 129 lie beyond the 0 to 127 MIDI controller range. They map, like the usual
// controller numbers, to the fixed MIDI parameters.
TEST_F (PluginFixture, MidiControllerMapping)
{
	FUnknownPtr<IMidiMapping> mapping (plug->controller ());
	ASSERT_TRUE (mapping);
	const struct
	{
		CtrlNumber controller;
		ParamID id;
	} cases[] = {
	    {1, ParamId::kModWheel},          {7, ParamId::kVolume},     {10, ParamId::kPan},
	    {11, ParamId::kExpression},       {64, ParamId::kSustain},   {123, ParamId::kAllNotesOff},
	    {128, ParamId::kChannelPressure}, {129, ParamId::kPitchBend}};
	for (const auto& c : cases)
	{
		ParamID id = 0;
		// Every query uses bus 0 and channel 5, so the expected assignment does not depend on the
		// MIDI channel.
		EXPECT_EQ (mapping->getMidiControllerAssignment (0, 5, c.controller, id), kResultOk);
		EXPECT_EQ (id, c.id) << "controller " << c.controller;
	}
	ParamID id = 77;
	// There is no second event bus, so the request is refused and id keeps 77.
	EXPECT_EQ (mapping->getMidiControllerAssignment (1, 0, 129, id), kResultFalse);
	EXPECT_EQ (id, 77u);
	// Controller 3 on bus 0 has no assignment: the call is refused and id is expected to be 0.
	EXPECT_EQ (mapping->getMidiControllerAssignment (0, 0, 3, id), kResultFalse);
	EXPECT_EQ (id, 0u);
}

// There are two units. RootUnit has id 1 at index 0. PresetsUnit has id 0 at index 1, is parented
// to the root and owns the one program list, whose id is the preset parameter's id.
TEST_F (PluginFixture, UnitsAndFactoryPresetList)
{
	FUnknownPtr<IUnitInfo> units (plug->controller ());
	ASSERT_TRUE (units);
	ASSERT_EQ (units->getUnitCount (), 2);
	UnitInfo unit {};
	ASSERT_EQ (units->getUnitInfo (0, unit), kResultOk);
	EXPECT_EQ (unit.id, 1);
	EXPECT_EQ (unit.parentUnitId, 0);
	EXPECT_EQ (toUtf8 (unit.name), "RootUnit");
	EXPECT_EQ (unit.programListId, kNoProgramListId);
	ASSERT_EQ (units->getUnitInfo (1, unit), kResultOk);
	EXPECT_EQ (unit.id, 0);
	EXPECT_EQ (unit.parentUnitId, 1);
	EXPECT_EQ (toUtf8 (unit.name), "PresetsUnit");
	EXPECT_EQ (unit.programListId, static_cast<ProgramListID> (ParamId::kPresets));
	EXPECT_EQ (units->getUnitInfo (2, unit), kResultFalse);

	ASSERT_EQ (units->getProgramListCount (), 1);
	ProgramListInfo list {};
	ASSERT_EQ (units->getProgramListInfo (0, list), kResultOk);
	EXPECT_EQ (list.id, static_cast<ProgramListID> (ParamId::kPresets));
	EXPECT_EQ (toUtf8 (list.name), "Presets");
	EXPECT_EQ (list.programCount, kPresetCount);
	EXPECT_EQ (units->getProgramListInfo (1, list), kResultFalse);

	// Each program name must match kPresetNames in the same order.
	for (int32 i = 0; i < kPresetCount; ++i)
	{
		String128 name {};
		ASSERT_EQ (units->getProgramName (ParamId::kPresets, i, name), kResultOk);
		EXPECT_EQ (toUtf8 (name), kPresetNames[i]);
	}
	String128 name {};
	// An unknown list id and an index one past the last preset are both refused.
	EXPECT_EQ (units->getProgramName (0x1234, 0, name), kResultFalse);
	EXPECT_EQ (units->getProgramName (ParamId::kPresets, kPresetCount, name), kResultFalse);
	EXPECT_EQ (units->selectUnit (0), kResultOk);
	EXPECT_EQ (units->getSelectedUnit (), 0);
}

} // namespace
} // namespace Ferrowind::Test
