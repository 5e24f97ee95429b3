// What hosts read before they process anything: factory, class, parameters, busses, units.

#include "tests/conformance/PluginFixture.h"

#include "pluginterfaces/vst/ivstmidicontrollers.h"
#include "pluginterfaces/vst/ivstunits.h"
#include "pluginterfaces/vst/vstspeaker.h"

#include <cmath>
#include <cstring>
#include <string>

namespace Ferrowind::Test {
namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;
using Host::toUtf8;

TEST_F (PluginFixture, FactoryAndClassInformation)
{
	IPluginFactory* factory = module->factory ();
	PFactoryInfo info {};
	ASSERT_EQ (factory->getFactoryInfo (&info), kResultOk);
	EXPECT_STREQ (info.vendor, "Kestrune");
	EXPECT_STREQ (info.email, "Ferrowind 0.0.3.0");
	EXPECT_EQ (info.flags, 16);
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
	FUnknownPtr<IPluginFactory3> factory3 (factory);
	ASSERT_TRUE (factory3);
	PClassInfo2 info2 {};
	ASSERT_EQ (factory3->getClassInfo2 (0, &info2), kResultOk);
	EXPECT_EQ (std::memcmp (info2.cid, expectedId, 16), 0);
	EXPECT_EQ (info2.cardinality, 0x7FFFFFFF);
	EXPECT_STREQ (info2.category, "Audio Module Class");
	EXPECT_STREQ (info2.name, "FerrowindV0030");
	EXPECT_EQ (info2.classFlags, 0u);
	EXPECT_STREQ (info2.subCategories, "FX|Distortion");
	EXPECT_STREQ (info2.vendor, "");
	EXPECT_STREQ (info2.version, "0.0.3.0");
	EXPECT_STREQ (info2.sdkVersion, "VST 3.6.6");

	PClassInfoW infoW {};
	ASSERT_EQ (factory3->getClassInfoUnicode (0, &infoW), kResultOk);
	EXPECT_EQ (toUtf8 (infoW.name), "FerrowindV0030");
	EXPECT_EQ (toUtf8 (infoW.vendor), "");
	EXPECT_EQ (toUtf8 (infoW.sdkVersion), "VST 3.6.6");
	EXPECT_STREQ (infoW.subCategories, "FX|Distortion");
	EXPECT_EQ (factory3->getClassInfo2 (1, &info2), kInvalidArgument);
}

TEST_F (PluginFixture, GetPluginFactoryHandsOutOneFactoryWithAnAddedReference)
{
	using FactoryFn = IPluginFactory* (PLUGIN_API*) ();
	auto getFactory = reinterpret_cast<FactoryFn> (module->symbol ("GetPluginFactory"));
	ASSERT_NE (getFactory, nullptr);
	IPluginFactory* again = getFactory ();
	EXPECT_EQ (again, module->factory ());
	// Loader 1 + this call 1, then the probe's own addRef.
	EXPECT_EQ (again->addRef (), 3u);
	again->release ();
	again->release ();
}

// The host parameters, typed from the control table and the fixed extra parameters.
enum Taper
{
	kLinear,
	kVoltOctave,
	kList,
	kFixed
};
struct ParamRow
{
	ParamID id;
	const char* title;
	const char* units;
	int32 steps;
	int32 flags;
	Taper taper;
	double min, max, def; // cooked; for kFixed `def` is the default normalized value
};

constexpr int32 A = ParameterInfo::kCanAutomate;
constexpr int32 L = ParameterInfo::kCanAutomate | ParameterInfo::kIsList;
constexpr int32 M = ParameterInfo::kIsReadOnly;

const ParamRow kParameters[] = {
    {0, "Gain", "", 0, A, kVoltOctave, 0.02, 1, 0.5},
    {1, "Push 1", "", 0, A, kLinear, 0, 1.5, 1.35},
    {2, "Push 2", "", 0, A, kLinear, -5, 5, 5},
    {3, "Push 3", "", 0, A, kLinear, -5, 6, 6},
    {4, "Push 4", "", 0, A, kLinear, -5, 5, -1},
    {5, "Push 5", "", 0, A, kLinear, -5, 5, -1},
    {6, "Push 6", "", 0, A, kLinear, -5, 5, -1},
    {7, "Push 7", "", 0, A, kLinear, -5, 5, -1},
    {8, "Push 8", "", 0, A, kLinear, -5, 5, -1},
    {9, "Tubes", "", 0, A, kLinear, 2, 3, 3},
    {10, "Filter Gain", "", 0, A, kLinear, 0, 2, 1},
    {11, "LPFs Cutoff", "", 0, A, kLinear, 0, 1, 0.6},
    {12, "Volume", "", 0, A, kVoltOctave, 0.05, 1, 0.15},
    {13, "TS Freq", "Hz", 0, A, kVoltOctave, 80, 3500, 420},
    {14, "Q", "", 0, A, kLinear, 0.05, 1, 0.4},
    {15, "Tilt", "", 0, A, kLinear, -0.75, 1, 0.2},
    {16, "MHP Freq", "Hz", 0, A, kLinear, 50, 350, 115},
    {17, "MHP Q", "", 0, A, kLinear, 0.05, 1, 0.25},
    {18, "ByPassLPF45", "", 1, L, kList, 0, 1, 0},
    {19, "Pre Cutoff", "", 0, A, kLinear, 0, 1, 0.45},
    {20, "Left Cab", "", 0, A, kLinear, 0, 7, 1},
    {21, "Right Cab", "", 0, A, kLinear, 0, 7, 1},
    {22, "Bass", "", 0, A, kLinear, 0.01, 1, 0.5},
    {23, "Treble", "", 0, A, kLinear, 0.01, 1, 0.5},
    {24, "Trim", "", 0, A, kVoltOctave, 0.25, 4, 1},
    {25, "Cab", "", 11, L, kList, 0, 11, 0},
    {26, "Width", "", 0, A, kLinear, 0, 1, 1},
    {27, "Vol Lo", "", 0, A, kLinear, 0, 1, 1},
    {28, "Vol Hi", "", 0, A, kLinear, 0, 1, 1},
    {29, "FMV Bass", "", 0, A, kLinear, 0, 10, 5},
    {30, "FMV Treble", "", 0, A, kLinear, 0, 10, 5},
    {31, "FMV Mids", "", 0, A, kLinear, 0, 10, 5},
    {32, "Mids", "", 0, A, kLinear, 0.01, 1, 0.5},
    {33, "SlopeShift", "", 0, A, kVoltOctave, 0.25, 4, 1},
    {34, "Cab Vol L", "", 0, A, kLinear, 0, 3, 1},
    {35, "Cab Vol R", "", 0, A, kLinear, 0, 3, 1},
    {36, "TSModel", "", 14, L, kList, 0, 14, 0},
    {37, "GuitarType", "", 1, L, kList, 0, 1, 0},
    {38, "Cab Sw", "", 1, L, kList, 0, 1, 0},
    {39, "OverDrive", "", 0, A, kLinear, 1, 2, 1},
    {40, "StereoMono", "", 1, L, kList, 0, 1, 0},
    {41, "LeftRight", "", 1, L, kList, 0, 1, 0},
    {42, "TSM2", "", 3, L, kList, 0, 3, 0},
    {43, "GSModel", "", 6, L, kList, 0, 6, 0},
    {44, "Microphone", "", 3, L, kList, 0, 3, 0},
    {45, "MicDistance", "", 2, L, kList, 0, 2, 0},
    {46, "MicPosition", "", 2, L, kList, 0, 2, 0},
    {47, "VintMod Sw", "", 1, L, kList, 0, 1, 0},
    {48, "PA Push", "", 0, A, kLinear, 0.5, 2, 1},
    {49, "MicEnvironment", "", 1, L, kList, 0, 1, 0},
    {50, "Session", "", 1, L, kList, 0, 1, 0},
    {51, "InL", "", 0, M, kFixed, 0, 1, 0.5},
    {52, "OutL", "", 0, M, kFixed, 0, 1, 0.5},
    {53, "InR", "", 0, M, kFixed, 0, 1, 0.5},
    {54, "OutR", "", 0, M, kFixed, 0, 1, 0.5},
    {0x8005, "VectorJoystick X", "", 0, A, kFixed, 0, 1, 0.5},
    {0x8006, "VectorJoystick Y", "", 0, A, kFixed, 0, 1, 0.5},
    {0x8000, "B1", "", 0, A, kFixed, 0, 1, 0},
    {0x8001, "B2", "", 0, A, kFixed, 0, 1, 0},
    {0x8002, "B3", "", 0, A, kFixed, 0, 1, 0},
    {0x808, "Bypass", "", 0, A | ParameterInfo::kIsBypass, kFixed, 0, 1, 0},
    {0x800, "PitchBend", "", 0, A, kFixed, 0, 1, 0},
    {0x802, "MIDI Vol", "", 0, A, kFixed, 0, 1, 0},
    {0x803, "MIDI Pan", "", 0, A, kFixed, 0, 1, 0},
    {0x801, "MIDI Mod Wheel", "", 0, A, kFixed, 0, 1, 0},
    {0x804, "MIDI Expression", "", 0, A, kFixed, 0, 1, 0},
    {0x806, "MIDI Channel Pressure", "", 0, A, kFixed, 0, 1, 0},
    {0x805, "MIDI Sustain Pedal", "", 0, A, kFixed, 0, 1, 0},
    {0x807, "All Notes Off", "", 0, A, kFixed, 0, 1, 0},
    {0x70727374, "Factory Presets", "", 12,
     ParameterInfo::kIsProgramChange | ParameterInfo::kIsList, kFixed, 0, 1, 0},
};

double expectedDefault (const ParamRow& row)
{
	switch (row.taper)
	{
		case kLinear: return (row.def - row.min) / (row.max - row.min);
		case kVoltOctave: return std::log2 (row.def / row.min) / std::log2 (row.max / row.min);
		case kList: return 0.0;
		case kFixed: return row.def;
	}
	return 0;
}

TEST_F (PluginFixture, ParametersAreListedInOrderWithTheirInformation)
{
	IEditController* controller = plug->controller ();
	const int32 expectedCount = static_cast<int32> (std::size (kParameters));
	ASSERT_EQ (expectedCount, 70);
	ASSERT_EQ (controller->getParameterCount (), expectedCount);

	FUnknownPtr<IUnitInfo> units (controller);
	ASSERT_TRUE (units);
	for (int32 i = 0; i < expectedCount; ++i)
	{
		const ParamRow& row = kParameters[i];
		ParameterInfo info {};
		ASSERT_EQ (controller->getParameterInfo (i, info), kResultOk);
		SCOPED_TRACE (row.title);
		EXPECT_EQ (info.id, row.id);
		EXPECT_LT (info.id, 0x80000000u);
		EXPECT_EQ (toUtf8 (info.title), row.title);
		EXPECT_EQ (toUtf8 (info.units), row.units);
		EXPECT_EQ (info.stepCount, row.steps);
		EXPECT_EQ (info.flags, row.flags);
		EXPECT_EQ (info.unitId, 0);
		EXPECT_GE (info.defaultNormalizedValue, 0.0);
		EXPECT_LE (info.defaultNormalizedValue, 1.0);
		// The volt/octave taper is a fast approximation of log2.
		const double tolerance = row.taper == kVoltOctave ? 0.01 : 1e-6;
		EXPECT_NEAR (info.defaultNormalizedValue, expectedDefault (row), tolerance);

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

TEST_F (PluginFixture, ParameterDisplayFollowsPrecisionAndLists)
{
	IEditController* controller = plug->controller ();
	struct Case
	{
		ParamID id;
		double normalized;
		const char* text;
	} cases[] = {
	    {1, 0.5, "0.75"},             // linear, two decimals
	    {9, 1.0, "3"},                // int control: no decimals
	    {25, 1.0, "S1x8"},            // list entry
	    {36, 2.0 / 14.0, "Classic_J"},
	    {18, 1.0, "ON"},
	    {51, 0.5, "-6.021"},          // meter in dB
	    {0x70727374, 7.0 / 12.0, "ZET Right  Electric Guitar J"},
	};
	for (const auto& c : cases)
	{
		String128 text {};
		ASSERT_EQ (controller->getParamStringByValue (c.id, c.normalized, text), kResultOk);
		EXPECT_EQ (toUtf8 (text), c.text) << "parameter " << c.id;
	}
	String128 text {};
	controller->getParamStringByValue (51, 0.0, text);
	EXPECT_EQ (toUtf8 (text), "-\xE2\x88\x9E");
}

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
	for (auto c : cases)
	{
		EXPECT_EQ (processor->setBusArrangements (&c.in, 1, &c.out, 1), c.expected);
		SpeakerArrangement now = 0;
		processor->getBusArrangement (kOutput, 0, now);
		if (c.expected == kResultOk)
		{
			EXPECT_EQ (now, c.out);
		}
	}
	// A refused request changes nothing.
	SpeakerArrangement mono = SpeakerArr::kMono;
	processor->setBusArrangements (&mono, 1, &mono, 1);
	SpeakerArrangement surround = SpeakerArr::k51;
	processor->setBusArrangements (&surround, 1, &surround, 1);
	SpeakerArrangement now = 0;
	processor->getBusArrangement (kInput, 0, now);
	EXPECT_EQ (now, SpeakerArr::kMono);
}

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

TEST_F (PluginFixture, MidiControllerMapping)
{
	FUnknownPtr<IMidiMapping> mapping (plug->controller ());
	ASSERT_TRUE (mapping);
	const struct
	{
		CtrlNumber controller;
		ParamID id;
	} cases[] = {{1, 0x801},   {7, 0x802},   {10, 0x803},  {11, 0x804},
	             {64, 0x805},  {123, 0x807}, {128, 0x806}, {129, 0x800}};
	for (const auto& c : cases)
	{
		ParamID id = 0;
		EXPECT_EQ (mapping->getMidiControllerAssignment (0, 5, c.controller, id), kResultOk);
		EXPECT_EQ (id, c.id) << "controller " << c.controller;
	}
	ParamID id = 77;
	EXPECT_EQ (mapping->getMidiControllerAssignment (1, 0, 129, id), kResultFalse);
	EXPECT_EQ (id, 77u);
	EXPECT_EQ (mapping->getMidiControllerAssignment (0, 0, 3, id), kResultFalse);
	EXPECT_EQ (id, 0u);
}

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
	EXPECT_EQ (unit.programListId, 0x70727374);
	EXPECT_EQ (units->getUnitInfo (2, unit), kResultFalse);

	ASSERT_EQ (units->getProgramListCount (), 1);
	ProgramListInfo list {};
	ASSERT_EQ (units->getProgramListInfo (0, list), kResultOk);
	EXPECT_EQ (list.id, 0x70727374);
	EXPECT_EQ (toUtf8 (list.name), "Presets");
	EXPECT_EQ (list.programCount, 13);
	EXPECT_EQ (units->getProgramListInfo (1, list), kResultFalse);

	const char* names[] = {"Factory Preset",
	                       "KX Left Guitar J",
	                       "TAVR Left Guitar J",
	                       "QF2 Left Guitar V12",
	                       "NW Honk Low Guitar M",
	                       "NW Left Electric Guitar M",
	                       "ZET Left Electric Guitar JTM",
	                       "ZET Right  Electric Guitar J",
	                       "HU Right Woody Electric Guitar M",
	                       "OKV High Male Vocal",
	                       "OKV Center Electric Guitar F",
	                       "Surfer Center Electric Guitar F",
	                       "DWA Rhythm Electric Guitar JTM"};
	for (int32 i = 0; i < 13; ++i)
	{
		String128 name {};
		ASSERT_EQ (units->getProgramName (0x70727374, i, name), kResultOk);
		EXPECT_EQ (toUtf8 (name), names[i]);
	}
	String128 name {};
	EXPECT_EQ (units->getProgramName (0x1234, 0, name), kResultFalse);
	EXPECT_EQ (units->getProgramName (0x70727374, 13, name), kResultFalse);
	EXPECT_EQ (units->selectUnit (0), kResultOk);
	EXPECT_EQ (units->getSelectedUnit (), 0);
}

} // namespace
} // namespace Ferrowind::Test
