// The tool's questions to the plug-in: parameters, presets, class information and state chunks.

#include "tests/render/RenderTestSupport.h"

#include "public.sdk/source/common/memorystream.h"
#include "public.sdk/source/vst/vstpresetfile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace Ferrowind::Test {
namespace {

const std::string kPlugIn = FERROWIND_BUNDLE_PATH;

// The host parameter list in the order hosts see it: control positions, meters, joystick,
// buttons, bypass, MIDI controllers, preset selector.
const struct
{
	uint32_t id;
	const char* title;
} kParameters[] = {
    {0, "Gain"},
    {1, "Push 1"},
    {2, "Push 2"},
    {3, "Push 3"},
    {4, "Push 4"},
    {5, "Push 5"},
    {6, "Push 6"},
    {7, "Push 7"},
    {8, "Push 8"},
    {9, "Tubes"},
    {10, "Filter Gain"},
    {11, "LPFs Cutoff"},
    {12, "Volume"},
    {13, "TS Freq"},
    {14, "Q"},
    {15, "Tilt"},
    {16, "MHP Freq"},
    {17, "MHP Q"},
    {18, "ByPassLPF45"},
    {19, "Pre Cutoff"},
    {20, "Left Cab"},
    {21, "Right Cab"},
    {22, "Bass"},
    {23, "Treble"},
    {24, "Trim"},
    {25, "Cab"},
    {26, "Width"},
    {27, "Vol Lo"},
    {28, "Vol Hi"},
    {29, "FMV Bass"},
    {30, "FMV Treble"},
    {31, "FMV Mids"},
    {32, "Mids"},
    {33, "SlopeShift"},
    {34, "Cab Vol L"},
    {35, "Cab Vol R"},
    {36, "TSModel"},
    {37, "GuitarType"},
    {38, "Cab Sw"},
    {39, "OverDrive"},
    {40, "StereoMono"},
    {41, "LeftRight"},
    {42, "TSM2"},
    {43, "GSModel"},
    {44, "Microphone"},
    {45, "MicDistance"},
    {46, "MicPosition"},
    {47, "VintMod Sw"},
    {48, "PA Push"},
    {49, "MicEnvironment"},
    {50, "Session"},
    {51, "InL"},
    {52, "OutL"},
    {53, "InR"},
    {54, "OutR"},
    {0x8005, "VectorJoystick X"},
    {0x8006, "VectorJoystick Y"},
    {0x8000, "B1"},
    {0x8001, "B2"},
    {0x8002, "B3"},
    {0x808, "Bypass"},
    {0x800, "PitchBend"},
    {0x802, "MIDI Vol"},
    {0x803, "MIDI Pan"},
    {0x801, "MIDI Mod Wheel"},
    {0x804, "MIDI Expression"},
    {0x806, "MIDI Channel Pressure"},
    {0x805, "MIDI Sustain Pedal"},
    {0x807, "All Notes Off"},
    {0x70727374, "Factory Presets"},
};

const char* const kPresets[] = {
    "Factory Preset",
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
    "DWA Rhythm Electric Guitar JTM",
};

// State chunk layout: u64 version, then one 4-byte value per control position 0 to 50, then
// the i16 bypass flag and two f32 joystick values.
constexpr size_t kChunkSize = 222;
size_t controlOffset (int position) { return 8 + 4 * static_cast<size_t> (position); }
constexpr size_t kBypassOffset = 8 + 51 * 4;

float floatAt (const std::vector<char>& chunk, size_t offset)
{
	float v = 0;
	std::memcpy (&v, chunk.data () + offset, 4);
	return v;
}

uint32_t u32At (const std::vector<char>& chunk, size_t offset)
{
	uint32_t v = 0;
	std::memcpy (&v, chunk.data () + offset, 4);
	return v;
}

std::vector<char> dumpState (TempDir& dir, std::vector<std::string> args, const std::string& name)
{
	args.insert (args.begin (), {"--plugin", kPlugIn});
	args.insert (args.end (), {"--dump-state", dir.path (name)});
	const auto r = runTool (args);
	EXPECT_EQ (r.code, 0) << r.err;
	EXPECT_EQ (r.err, "");
	return readBytes (dir.path (name));
}

TEST (RenderQuery, ListParamsPrintsEveryParameterInHostOrder)
{
	const auto r = runTool ({"--plugin", kPlugIn, "--list-params"});
	ASSERT_EQ (r.code, 0) << r.err;
	const auto rows = lines (r.out);
	ASSERT_EQ (rows.size (), 71u);
	EXPECT_EQ (rows[0], "id\ttitle\tunits\tstep_count\tdefault_normalized\tdefault_text\tflags");
	for (size_t i = 0; i < std::size (kParameters); ++i)
	{
		const auto f = fields (rows[i + 1]);
		ASSERT_EQ (f.size (), 7u) << rows[i + 1];
		EXPECT_EQ (std::stoul (f[0]), kParameters[i].id) << rows[i + 1];
		EXPECT_EQ (f[1], kParameters[i].title);
	}
	// A few columns against the control table: units, list sizes, defaults, flags.
	const struct
	{
		size_t row;
		const char* units;
		int steps;
		const char* defaultText;
		int flags;
	} columns[] = {
	    {1 + 13, "Hz", 0, nullptr, 1},              // TS Freq
	    {1 + 25, "", 11, "Cab1", 9},                // Cab: list of 12, automatable
	    {1 + 37, "", 1, "GUITAR", 9},               // GuitarType
	    {1 + 51, "", 0, nullptr, 2},                // InL: meter, read-only
	    {1 + 60, "", 0, nullptr, 0x10001},          // Bypass
	    {1 + 69, "", 12, "Factory Preset", 0x8008}, // Factory Presets
	};
	for (const auto& c : columns)
	{
		const auto f = fields (rows[c.row]);
		EXPECT_EQ (f[2], c.units) << rows[c.row];
		EXPECT_EQ (std::stoi (f[3]), c.steps) << rows[c.row];
		if (c.defaultText)
		{
			EXPECT_EQ (f[5], c.defaultText) << rows[c.row];
		}
		EXPECT_EQ (std::stoi (f[6]), c.flags) << rows[c.row];
	}
}

TEST (RenderQuery, ListPresetsAndInfo)
{
	const auto presets = runTool ({"--plugin", kPlugIn, "--list-presets"});
	ASSERT_EQ (presets.code, 0) << presets.err;
	const auto rows = lines (presets.out);
	ASSERT_EQ (rows.size (), 1 + std::size (kPresets));
	EXPECT_EQ (rows[0], "index\tname");
	for (size_t k = 0; k < std::size (kPresets); ++k)
		EXPECT_EQ (rows[k + 1], std::to_string (k) + "\t" + kPresets[k]);

	// Without --plugin: the bundle built beside the tool.
	const auto info = runTool ({"--info"});
	ASSERT_EQ (info.code, 0) << info.err;
	for (const char* expected :
	     {"vendor\tKestrune\n", "email\tFerrowind 0.0.3.0\n", "class_name\tFerrowindV0030\n",
	      "category\tAudio Module Class\n", "sub_categories\tFX|Distortion\n",
	      "class_vendor\tKestrune\n", "version\t0.0.3.0\n", "sdk_version\tVST 3.6.6\n",
	      "class_id\tFFFFAE4BFFFFFFD2FFE03D7AFFC9391C\n"})
		EXPECT_NE (info.out.find (expected), std::string::npos) << expected << " in\n" << info.out;
}

TEST (RenderQuery, DumpStateFollowsPresetAndSettings)
{
	TempDir dir;
	const auto fresh = dumpState (dir, {}, "fresh.bin");
	ASSERT_EQ (fresh.size (), kChunkSize);
	EXPECT_EQ (std::vector<char> (fresh.begin (), fresh.begin () + 8),
	           std::vector<char> ({1, 0, 0, 0, 0, 0, 0, 0}));
	EXPECT_EQ (fresh[kBypassOffset], 0);
	EXPECT_EQ (fresh[kBypassOffset + 1], 0);
	EXPECT_FLOAT_EQ (floatAt (fresh, controlOffset (0)), 0.5f); // Gain default
	EXPECT_EQ (u32At (fresh, controlOffset (9)), 3u);           // Tubes default

	const struct
	{
		std::vector<std::string> args;
		int position;
		bool isFloat;
		double value;
	} cases[] = {
	    {{"--preset", "4"}, 37, false, 1}, // GuitarType BASS
	    {{"--preset", "NW Honk Low Guitar M"}, 37, false, 1},
	    {{"--preset", "4"}, 25, false, 8},                   // Cab A1x12
	    {{"--preset", "4"}, 0, true, 0.504272},              // Gain
	    {{"--preset", "OKV High Male Vocal"}, 38, false, 1}, // Cab Sw on
	    {{"--set", "Cab=A1x12"}, 25, false, 8},
	    {{"--set", "TSModel=HiFi_Symmetric"}, 36, false, 14},
	    {{"--set", "Tubes=2"}, 9, false, 2},
	    {{"--set", "TS Freq=1000 Hz"}, 13, true, 1000},
	    {{"--set", "Gain=0.3"}, 0, true, 0.3},
	    {{"--preset", "4", "--set", "Gain=0.3"}, 0, true, 0.3}, // --set wins over --preset
	    {{"--preset", "4", "--set", "Gain=0.3"}, 37, false, 1},
	};
	int n = 0;
	for (const auto& c : cases)
	{
		const auto chunk = dumpState (dir, c.args, "case" + std::to_string (n++) + ".bin");
		ASSERT_EQ (chunk.size (), kChunkSize) << c.args[1];
		if (c.isFloat)
		{
			EXPECT_NEAR (floatAt (chunk, controlOffset (c.position)), c.value,
			             1e-3 * std::max (1.0, c.value))
			    << c.args[1];
		}
		else
		{
			EXPECT_EQ (u32At (chunk, controlOffset (c.position)), static_cast<uint32_t> (c.value))
			    << c.args[1];
		}
	}
	const auto bypassed = dumpState (dir, {"--set", "Bypass=1"}, "bypass.bin");
	ASSERT_EQ (bypassed.size (), kChunkSize);
	EXPECT_EQ (bypassed[kBypassOffset], 1);
}

std::vector<char> presetFile (const std::vector<char>& state, const Steinberg::FUID& classId)
{
	using namespace Steinberg;
	auto* file = new MemoryStream;
	auto* component =
	    new MemoryStream (const_cast<char*> (state.data ()), static_cast<TSize> (state.size ()));
	EXPECT_TRUE (Vst::PresetFile::savePreset (file, classId, component));
	std::vector<char> bytes (file->getData (), file->getData () + file->getSize ());
	component->release ();
	file->release ();
	return bytes;
}

TEST (RenderQuery, StateFilesRawAndPresetLoadBack)
{
	TempDir dir;
	const auto wanted =
	    dumpState (dir, {"--preset", "6", "--set", "Cab=S1x8", "--set", "Bypass=1"}, "wanted.bin");
	ASSERT_EQ (wanted.size (), kChunkSize);
	ASSERT_NE (wanted, dumpState (dir, {}, "fresh.bin"));

	// Raw chunk.
	EXPECT_EQ (dumpState (dir, {"--state", dir.path ("wanted.bin")}, "raw.bin"), wanted);

	// The same chunk inside a .vstpreset of this class.
	const Steinberg::FUID ours (0xFFFFAE4B, 0xFFFFFFD2, 0xFFE03D7A, 0xFFC9391C);
	writeBytes (dir.path ("wanted.vstpreset"), presetFile (wanted, ours));
	EXPECT_EQ (dumpState (dir, {"--state", dir.path ("wanted.vstpreset")}, "preset.bin"), wanted);

	// A chunk longer than the plug-in's own loads, with a warning naming it.
	auto padded = wanted;
	padded.push_back (0);
	writeBytes (dir.path ("padded.bin"), padded);
	const auto warned = runTool ({"--plugin", kPlugIn, "--state", dir.path ("padded.bin"),
	                              "--dump-state", dir.path ("from-padded.bin")});
	EXPECT_EQ (warned.code, 0);
	EXPECT_NE (warned.err.find ("padded.bin"), std::string::npos) << warned.err;
	EXPECT_EQ (readBytes (dir.path ("from-padded.bin")), wanted);

	// --set applies after --state.
	const auto changed =
	    dumpState (dir, {"--state", dir.path ("wanted.bin"), "--set", "Cab=Cab2"}, "changed.bin");
	EXPECT_EQ (u32At (changed, controlOffset (25)), 1u);
	EXPECT_EQ (changed[kBypassOffset], 1);

	// --save-state after a render writes the state the render ran with.
	writeAudio (dir.path ("in.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, testSignal (1, 4800));
	const auto r = runTool ({"--plugin", kPlugIn, "-q", "--preset", "6", "--set", "Cab=S1x8",
	                         "--set", "Bypass=1", "--save-state", dir.path ("saved.bin"),
	                         dir.path ("in.wav"), dir.path ("out.wav")});
	ASSERT_EQ (r.code, 0) << r.err;
	EXPECT_EQ (readBytes (dir.path ("saved.bin")), wanted);
}

} // namespace
} // namespace Ferrowind::Test
