// The tool's questions to the plug-in: parameters, presets, class information and state chunks.

#include "tests/common/HostParameters.h"
#include "tests/common/PresetFileParser.h"
#include "tests/render/RenderTestSupport.h"

#include "sdk/hosting/PluginModule.h"

#include "public.sdk/source/common/memorystream.h"
#include "public.sdk/source/vst/vstpresetfile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Ferrowind::Test {
namespace {

const std::string kPlugIn = FERROWIND_BUNDLE_PATH;

// Positions of the named controls in list order; controlOffset turns them into byte offsets in the
// chunk.
constexpr uint32_t kGain = positionOf ("Gain");
constexpr uint32_t kTubes = positionOf ("Tubes");
constexpr uint32_t kTSFreq = positionOf ("TS Freq");
constexpr uint32_t kCab = positionOf ("Cab");
constexpr uint32_t kTSModel = positionOf ("TSModel");
constexpr uint32_t kGuitarType = positionOf ("GuitarType");
constexpr uint32_t kCabSw = positionOf ("Cab Sw");

// State chunk layout: u64 version, then one 4-byte value per user control in list order, then
// the i16 bypass flag and two f32 joystick values.
constexpr size_t kChunkSize = 222;
// Skips the 8-byte version, then 4 bytes per control: position 3 lies at 8 + 12 = 20.
size_t controlOffset (uint32_t position) { return 8 + 4 * static_cast<size_t> (position); }
// The bypass flag follows the last control value.
constexpr size_t kBypassOffset = 8 + kControlCount * 4;

// memcpy reads 4 bytes in host byte order from any offset without alignment or aliasing trouble;
// offset + 4 must not exceed the chunk size.
float floatAt (const std::vector<char>& chunk, size_t offset)
{
	float v = 0;
	std::memcpy (&v, chunk.data () + offset, 4);
	return v;
}

// Same read as floatAt, for controls stored as integers such as list indexes.
uint32_t u32At (const std::vector<char>& chunk, size_t offset)
{
	uint32_t v = 0;
	std::memcpy (&v, chunk.data () + offset, 4);
	return v;
}

// Takes args by value so that adding "--plugin" in front and "--dump-state" at the end leaves the
// caller's vector alone; a successful run must be silent on stderr, and a missing dump file yields
// an empty vector.
std::vector<char> dumpState (TempDir& dir, std::vector<std::string> args, const std::string& name)
{
	args.insert (args.begin (), {"--plugin", kPlugIn});
	args.insert (args.end (), {"--dump-state", dir.path (name)});
	const auto r = runTool (args);
	EXPECT_EQ (r.code, 0) << r.err;
	EXPECT_EQ (r.err, "");
	return readBytes (dir.path (name));
}

TEST (RenderQuery, QualityStoresTheLivePlayingChoice)
{
	TempDir dir;
	// Copied into a string, because setenv below may invalidate the pointer that getenv returned.
	const char* saved = std::getenv ("XDG_CONFIG_HOME");
	const std::string savedValue = saved ? saved : "";
	::setenv ("XDG_CONFIG_HOME", dir.path ().c_str (), 1);
	const std::string settings = dir.path ("ferrowind/settings");
	// Each run overwrites the settings file, so after the loop it holds the last name,
	// "as-specified".
	for (const char* quality : {"anti-aliased", "as-specified"})
	{
		const auto r = runTool ({"--plugin", kPlugIn, "--quality", quality});
		EXPECT_EQ (r.code, 0) << r.err;
		EXPECT_EQ (r.out, std::string ("live playing: ") + quality + "\n");
		const auto bytes = readBytes (settings);
		EXPECT_EQ (std::string (bytes.begin (), bytes.end ()),
		           std::string ("quality=") + quality + "\n");
	}
	// Only the two names; and it renders nothing.
	EXPECT_EQ (runTool ({"--plugin", kPlugIn, "--quality", "best"}).code, 2);
	// --quality combined with files to render is refused with exit 2; the check below shows that
	// neither this run nor "best" rewrote the settings.
	EXPECT_EQ (runTool ({"--plugin", kPlugIn, "--quality", "anti-aliased", dir.path ("in.wav"),
	                     dir.path ("out.wav")})
	               .code,
	           2);
	const auto bytes = readBytes (settings);
	EXPECT_EQ (std::string (bytes.begin (), bytes.end ()), "quality=as-specified\n");
	// Restores the variable as it was, or removes it, so later tests in the same process see the
	// original environment.
	if (saved)
		::setenv ("XDG_CONFIG_HOME", savedValue.c_str (), 1);
	else
		::unsetenv ("XDG_CONFIG_HOME");
}

TEST (RenderQuery, ListParamsPrintsEveryParameterInHostOrder)
{
	const auto r = runTool ({"--plugin", kPlugIn, "--list-params"});
	ASSERT_EQ (r.code, 0) << r.err;
	const auto rows = lines (r.out);
	const auto expected = hostParameters ();
	// One header row plus one row per parameter: 71 rows means 70 parameters.
	ASSERT_EQ (rows.size (), 71u);
	ASSERT_EQ (rows.size (), expected.size () + 1);
	EXPECT_EQ (rows[0], "id\ttitle\tunits\tstep_count\tdefault_normalized\tdefault_text\tflags");
	for (size_t i = 0; i < expected.size (); ++i)
	{
		const HostParameter& p = expected[i];
		// fields() splits at tabs and keeps empty fields, so an empty units column still yields 7
		// fields.
		const auto f = fields (rows[i + 1]);
		ASSERT_EQ (f.size (), 7u) << rows[i + 1];
		EXPECT_EQ (std::stoul (f[0]), p.id) << rows[i + 1];
		EXPECT_EQ (f[1], p.title);
		EXPECT_EQ (f[2], p.units) << rows[i + 1];
		EXPECT_EQ (std::stoi (f[3]), p.stepCount) << rows[i + 1];
		// The default_normalized column is never compared, and default_text only when the
		// reference has one.
		if (!p.defaultText.empty ())
		{
			EXPECT_EQ (f[5], p.defaultText) << rows[i + 1];
		}
		EXPECT_EQ (std::stoi (f[6]), p.flags) << rows[i + 1];
	}
}

TEST (RenderQuery, ListPresetsAndInfo)
{
	const auto presets = runTool ({"--plugin", kPlugIn, "--list-presets"});
	ASSERT_EQ (presets.code, 0) << presets.err;
	const auto rows = lines (presets.out);
	// Header plus one row per preset; indexes start at 0, as in "0\t<first name>".
	ASSERT_EQ (rows.size (), 1 + std::size (kPresetNames));
	EXPECT_EQ (rows[0], "index\tname");
	for (size_t k = 0; k < std::size (kPresetNames); ++k)
		EXPECT_EQ (rows[k + 1], std::to_string (k) + "\t" + kPresetNames[k]);

	// Without --plugin: the bundle built beside the tool.
	const auto info = runTool ({"--info"});
	ASSERT_EQ (info.code, 0) << info.err;
	// Each line is searched for as a substring, so the order of the lines and any extra lines do
	// not matter.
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
	// With no options, the dump is the plug-in's default state; the first 8 bytes {1,0,...} are
	// version 1 read as a little-endian u64.
	ASSERT_EQ (fresh.size (), kChunkSize);
	EXPECT_EQ (std::vector<char> (fresh.begin (), fresh.begin () + 8),
	           std::vector<char> ({1, 0, 0, 0, 0, 0, 0, 0}));
	EXPECT_EQ (fresh[kBypassOffset], 0);
	EXPECT_EQ (fresh[kBypassOffset + 1], 0);
	EXPECT_FLOAT_EQ (floatAt (fresh, controlOffset (kGain)), control ("Gain").def);
	EXPECT_EQ (u32At (fresh, controlOffset (kTubes)),
	           static_cast<uint32_t> (control ("Tubes").def));

	// isFloat chooses between a tolerance check on an f32 control and an exact check on a u32
	// control.
	const struct
	{
		std::vector<std::string> args;
		uint32_t position;
		bool isFloat;
		double value;
	} cases[] = {
	    {{"--preset", "4"}, kGuitarType, false, 1}, // BASS
	    {{"--preset", kPresetNames[4]}, kGuitarType, false, 1},
	    {{"--preset", "4"}, kCab, false, *presetValue (4, "Cab")},
	    {{"--preset", "4"}, kGain, true, *presetValue (4, "Gain")},
	    {{"--preset", kPresetNames[9]}, kCabSw, false, 1},
	    {{"--set", "Cab=A1x12"}, kCab, false, 8},
	    {{"--set", "TSModel=HiFi_Symmetric"}, kTSModel, false, 14},
	    {{"--set", "Tubes=2"}, kTubes, false, 2},
	    {{"--set", "TS Freq=1000 Hz"}, kTSFreq, true, 1000},
	    {{"--set", "Gain=0.3"}, kGain, true, 0.3},
	    {{"--preset", "4", "--set", "Gain=0.3"}, kGain, true, 0.3}, // --set wins over --preset
	    {{"--preset", "4", "--set", "Gain=0.3"}, kGuitarType, false, 1},
	};
	// Numbers the dump files so that each case writes its own file and cannot read an earlier
	// case's result.
	int n = 0;
	for (const auto& c : cases)
	{
		const auto chunk = dumpState (dir, c.args, "case" + std::to_string (n++) + ".bin");
		ASSERT_EQ (chunk.size (), kChunkSize) << c.args[1];
		if (c.isFloat)
		{
			// The tolerance is 1e-3, scaled up for values above 1: 0.3 allows ±0.001, while 1000
			// Hz allows ±1.0.
			EXPECT_NEAR (floatAt (chunk, controlOffset (c.position)), c.value,
			             1e-3 * std::max (1.0, c.value))
			    << c.args[1];
		}
		else
		{
			// List choices are stored as their index, e.g. "Cab=A1x12" gives 8 and
			// "TSModel=HiFi_Symmetric" gives 14.
			EXPECT_EQ (u32At (chunk, controlOffset (c.position)), static_cast<uint32_t> (c.value))
			    << c.args[1];
		}
	}
	// Only the first byte of the i16 bypass flag is checked, since Bypass=1 sets it to 1.
	const auto bypassed = dumpState (dir, {"--set", "Bypass=1"}, "bypass.bin");
	ASSERT_EQ (bypassed.size (), kChunkSize);
	EXPECT_EQ (bypassed[kBypassOffset], 1);
}

// Each control's documented minimum and maximum, typed as documented, are settings the tool
// takes, whatever the taper makes of them.
TEST (RenderQuery, EveryDocumentedEndOfARangeIsAccepted)
{
	TempDir dir;
	for (bool top : {false, true})
	{
		std::vector<std::string> args;
		for (const ControlRow& c : kControls)
		{
			// Unsigned controls are neither set nor checked here; only Float and Int controls have
			// their range ends tested.
			if (c.type == ControlType::Unsigned)
				continue;
			char value[32];
			// %g writes up to six significant digits without trailing zeros, e.g. 0.05 as "0.05"
			// and 20000 as "20000", which is the typed form the tool must accept.
			std::snprintf (value, sizeof value, "%g", double (top ? c.max : c.min));
			args.insert (args.end (), {"--set", std::string (c.name) + "=" + value});
		}
		const auto chunk = dumpState (dir, args, top ? "top.bin" : "bottom.bin");
		ASSERT_EQ (chunk.size (), kChunkSize);
		for (uint32_t p = 0; p < kControlCount; ++p)
		{
			const ControlRow& c = kControls[p];
			const double end = top ? c.max : c.min;
			if (c.type == ControlType::Float)
			{
				EXPECT_NEAR (floatAt (chunk, controlOffset (p)), end, 1e-3 * std::max (1.0, end))
				    << c.name;
			}
			else if (c.type == ControlType::Int)
			{
				// Read as signed, so a negative minimum stored as a u32 comes back as the same
				// negative number.
				EXPECT_EQ (static_cast<int32_t> (u32At (chunk, controlOffset (p))), int32_t (end))
				    << c.name;
			}
		}
	}
}

// A module named without a folder is the file in the current folder, never one the loader
// would find on its search path.
TEST (RenderQuery, PlugInWithoutAFolderIsTheFileHere)
{
	TempDir dir;
	// A copy of the real module binary, placed in the folder that the tool is then run from.
	writeBytes (dir.path ("Amp.so"), readBytes (Host::PluginModule::resolveBinary (kPlugIn)));
	const auto here = runTool ({"--plugin", "Amp.so", "--info"}, dir.path ());
	EXPECT_EQ (here.code, 0) << here.err;
	EXPECT_NE (here.out.find ("FerrowindV0030"), std::string::npos) << here.out;

	// Non-ELF bytes under a system library's name: exit 4, with a message naming the file's full
	// path in this folder, shows that the tool tried the local file and not the library that the
	// loader's search path would find.
	writeBytes (dir.path ("libm.so.6"), {'n', 'o', 't', ' ', 'E', 'L', 'F'});
	const auto system = runTool ({"--plugin", "libm.so.6", "--info"}, dir.path ());
	EXPECT_EQ (system.code, 4);
	EXPECT_NE (system.err.find (dir.path ("libm.so.6")), std::string::npos) << system.err;
}

// Wraps a raw chunk in a .vstpreset for the given class through the SDK; the const_cast only
// satisfies the MemoryStream constructor, because savePreset reads the component stream.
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
	// The target state must differ from the default, or the round trips below would pass even if
	// --state were ignored.
	ASSERT_NE (wanted, dumpState (dir, {}, "fresh.bin"));

	// Raw chunk.
	EXPECT_EQ (dumpState (dir, {"--state", dir.path ("wanted.bin")}, "raw.bin"), wanted);

	// The same chunk inside a .vstpreset of this class.
	const Steinberg::FUID ours (0xFFFFAE4B, 0xFFFFFFD2, 0xFFE03D7A, 0xFFC9391C);
	writeBytes (dir.path ("wanted.vstpreset"), presetFile (wanted, ours));
	EXPECT_EQ (dumpState (dir, {"--state", dir.path ("wanted.vstpreset")}, "preset.bin"), wanted);

	// A chunk longer than the plug-in's own loads, with a warning naming it.
	auto padded = wanted;
	// One extra zero byte (223 in all): the load succeeds with a warning and the extra byte is
	// dropped from the dump.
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
	// "Cab2" is index 1, while bypass keeps the 1 loaded from the file, so --set changes only the
	// control it names.
	EXPECT_EQ (u32At (changed, controlOffset (kCab)), 1u);
	EXPECT_EQ (changed[kBypassOffset], 1);

	// --save-state after a render writes the state the render ran with.
	writeAudio (dir.path ("in.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, testSignal (1, 4800));
	// Same options as for "wanted", but saved from a render, so the state used for rendering must
	// equal the state that --dump-state reports.
	const auto r = runTool ({"--plugin", kPlugIn, "-q", "--preset", "6", "--set", "Cab=S1x8",
	                         "--set", "Bypass=1", "--save-state", dir.path ("saved.bin"),
	                         dir.path ("in.wav"), dir.path ("out.wav")});
	ASSERT_EQ (r.code, 0) << r.err;
	EXPECT_EQ (readBytes (dir.path ("saved.bin")), wanted);

	// A name ending in .vstpreset asks for a preset file a host can read, named after the file;
	// --state reads it back.
	const auto p = runTool ({"--plugin", kPlugIn, "-q", "--preset", "6", "--set", "Cab=S1x8",
	                         "--set", "Bypass=1", "--save-state", dir.path ("My <Sound>.VSTPRESET"),
	                         dir.path ("in.wav"), dir.path ("out.wav")});
	// The upper-case ".VSTPRESET" is still recognised, so the extension check ignores case; the
	// preset name comes from the file name without its extension.
	ASSERT_EQ (p.code, 0) << p.err;
	std::string error;
	const auto preset = parsePresetFile (readBytes (dir.path ("My <Sound>.VSTPRESET")), error);
	ASSERT_TRUE (preset) << error;
	EXPECT_EQ (preset->classId, "FFFFAE4BFFFFFFD2FFE03D7AFFC9391C");
	EXPECT_EQ (preset->chunks.at ("Comp"), wanted);
	const std::string xml (preset->chunks.at ("Info").begin (), preset->chunks.at ("Info").end ());
	// "<" and ">" in the name are escaped as entities in the XML metadata.
	EXPECT_EQ (metaAttribute (xml, "Name"), "My &lt;Sound&gt;") << xml;
	EXPECT_EQ (dumpState (dir, {"--state", dir.path ("My <Sound>.VSTPRESET")}, "reread.bin"),
	           wanted);
	// --dump-state follows the same extension rule and writes a preset file whose "Comp" chunk is
	// the raw dump.
	const auto dumped = runTool (
	    {"--plugin", kPlugIn, "--preset", "3", "--dump-state", dir.path ("three.vstpreset")});
	ASSERT_EQ (dumped.code, 0) << dumped.err;
	const auto three = parsePresetFile (readBytes (dir.path ("three.vstpreset")), error);
	ASSERT_TRUE (three) << error;
	EXPECT_EQ (three->chunks.at ("Comp"), dumpState (dir, {"--preset", "3"}, "three.bin"));
}

} // namespace
} // namespace Ferrowind::Test
