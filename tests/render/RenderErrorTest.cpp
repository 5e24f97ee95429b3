// Bad input: a one-line error naming the file or option, the documented exit code, and no
// output file (nor a temporary one) left behind.

#include "tests/render/RenderTestSupport.h"

#include "public.sdk/source/common/memorystream.h"
#include "public.sdk/source/vst/vstpresetfile.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace Ferrowind::Test {
namespace {

// Bundle path that each case gets as a leading "--plugin" unless the case passes its own.
const std::string kPlugIn = FERROWIND_BUNDLE_PATH;

TEST (RenderErrors, EachBadInputHasItsExitCodeAndLeavesNoOutput)
{
	TempDir dir;
	const std::string in = dir.path ("in.wav");
	const std::string out = dir.path ("out.wav");
	// Valid input: 2 channels of 4800 frames at 48000 Hz, which is 0.1 s; every case that is meant
	// to fail only for another reason reads this file.
	writeAudio (in, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, testSignal (2, 4800));
	writeAudio (dir.path ("three.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000,
	            testSignal (3, 480));
	// Bytes that are not audio, under a .wav name, so the tool has to reject the file by its
	// content and not by its extension.
	writeBytes (dir.path ("text.wav"), {'n', 'o', 't', ' ', 'a', 'u', 'd', 'i', 'o'});
	writeBytes (dir.path ("broken.so"), {'n', 'o', 't', ' ', 'E', 'L', 'F'});
	{
		// A preset saved by some other plug-in class.
		auto* file = new Steinberg::MemoryStream;
		// The first byte is 1 and the other 15 are zero; the contents do not matter, only the
		// class ID written around them.
		char state[16] {1};
		auto* component = new Steinberg::MemoryStream (state, sizeof state);
		Steinberg::Vst::PresetFile::savePreset (file, Steinberg::FUID (1, 2, 3, 4), component);
		writeBytes (dir.path ("foreign.vstpreset"),
		            std::vector<char> (file->getData (), file->getData () + file->getSize ()));
		// Both streams were created with new, so release drops the only reference to each.
		component->release ();
		file->release ();
	}
	writeBytes (dir.path ("short.bin"),
	            std::vector<char> (100, 0)); // a chunk cut off in the controls
	// 1 << 20 is 1048576 zero bytes, which the tool is expected to reject by size alone ("larger
	// than").
	writeBytes (dir.path ("huge.bin"), std::vector<char> (1 << 20, 0));
	// A folder with a state-file name, for the "not a regular file" case.
	std::filesystem::create_directory (dir.path ("folder.bin"));
	// Names present after setup; every case must leave this sorted listing unchanged, so no output
	// or temporary file survives a failure.
	const auto before = dir.list ();

	const struct
	{
		std::vector<std::string> args;
		int code;
		const char* mentions; // the message names the culprit
	} cases[] = {
	    {{"--bogus", in, out}, 2, "--bogus"},
	    {{"--blok", "64", in, out}, 2, "--block"}, // suggestion
	    {{"--block", "0", in, out}, 2, "--block"},
	    {{"--block", "many", in, out}, 2, "--block"},
	    {{"--tail", "-1", in, out}, 2, "--tail"},
	    {{"--format", "12", in, out}, 2, "--format"},
	    {{"--format", "float", in, dir.path ("out.flac")}, 2, "--format float"},
	    {{"--set", "Gian=0.3", in, out}, 2, "\"Gain\""},
	    {{"--set", "Gain", in, out}, 2, "--set Gain"},
	    {{"--set", "Cab=A1x13", in, out}, 2, "A1x12"},
	    {{"--set", "Gain=loud", in, out}, 2, "Gain=loud"},
	    {{"--set", "Gain=7", in, out}, 2, "out of range"},
	    {{"--set", "Gain=1.01", in, out}, 2, "out of range (0.02 to 1.00)"},
	    {{"--set", "Volume=0.049", in, out}, 2, "out of range (0.05 to 1.00)"},
	    {{"--set", "TS Freq=420 kHz", in, out}, 2, "TS Freq"},
	    {{"--set", "InL=0.5", in, out}, 2, "read-only"},
	    {{"--preset", "Factory Presett", in, out}, 2, "\"Factory Preset\""},
	    {{"--preset", "13", in, out}, 2, "--preset 13"},
	    {{in}, 2, "OUTPUT"},
	    {{in, out, dir.path ("more.wav")}, 2, "more.wav"},
	    {{"--list-params", in}, 2, "in.wav"},
	    {{"--out-dir", dir.path ("o"), in, in}, 2, "in.wav"},
	    {{dir.path ("missing.wav"), out}, 3, "missing.wav"},
	    {{dir.path ("text.wav"), out}, 3, "text.wav"},
	    {{dir.path ("three.wav"), out}, 3, "3 channels"},
	    {{dir.path (""), out}, 3, "folder"},
	    {{in, dir.path ("nowhere/out.wav")}, 3, "nowhere/out.wav"},
	    {{in, in}, 3, "in.wav"},
	    {{"--state", dir.path ("missing.bin"), in, out}, 3, "missing.bin"},
	    {{"--state", dir.path ("foreign.vstpreset"), in, out}, 3, "foreign.vstpreset"},
	    {{"--state", dir.path ("short.bin"), in, out}, 3, "short.bin"},
	    {{"--state", dir.path ("folder.bin"), in, out}, 2, "folder.bin: not a regular file"},
	    {{"--state", "/dev/zero", in, out}, 2, "/dev/zero: not a regular file"},
	    {{"--state", dir.path ("huge.bin"), in, out}, 2, "huge.bin: larger than"},
	    {{"--list-presets", "--save-state", out}, 2, "--save-state"},
	    {{"--plugin", dir.path ("none.vst3"), in, out}, 4, "none.vst3"},
	    {{"--plugin", dir.path ("broken.so"), in, out}, 4, "broken.so"},
	    {{"--plugin", FERROWIND_NO_EFFECT_MODULE, in, out}, 4, "no audio effect"},
	};
	// Snapshot of the input, so a case such as {in, in} that names the input as output cannot
	// overwrite it unnoticed.
	const auto inputBytes = readBytes (in);
	for (const auto& c : cases)
	{
		std::vector<std::string> args = c.args;
		// Cases that test --plugin itself keep their own module; the rest get the real bundle in
		// front.
		if (std::find (args.begin (), args.end (), "--plugin") == args.end ())
			args.insert (args.begin (), {"--plugin", kPlugIn});
		std::string shown;
		// Trace shows arguments without their folders, e.g. "/tmp/x/in.wav" becomes "in.wav"; with
		// no slash, npos + 1 wraps to 0 and the whole argument stays.
		for (const auto& a : c.args)
			shown += a.substr (a.find_last_of ('/') + 1) + " ";
		SCOPED_TRACE (shown);
		const auto r = runTool (args);
		EXPECT_EQ (r.code, c.code) << r.err;
		// Exactly one line: lines() drops the final newline, so "msg\n" counts as 1.
		EXPECT_EQ (lines (r.err).size (), 1u) << r.err;
		// rfind from position 0 only matches at the start, so this checks for the prefix.
		EXPECT_EQ (r.err.rfind ("ferrowind-render: ", 0), 0u) << r.err;
		EXPECT_NE (r.err.find (c.mentions), std::string::npos) << r.err;
		EXPECT_EQ (r.out, "");
		EXPECT_EQ (dir.list (), before) << "nothing written, nothing left over";
	}
	// No case, including {in, in}, may have changed the input file.
	EXPECT_EQ (readBytes (in), inputBytes);

	// No arguments at all: the usage text.
	const auto bare = runTool ({});
	// With no arguments at all, the usage text goes to stderr with exit 2, while --help prints to
	// stdout and exits 0.
	EXPECT_EQ (bare.code, 2);
	EXPECT_NE (bare.err.find ("usage:"), std::string::npos);
	const auto help = runTool ({"--help"});
	EXPECT_EQ (help.code, 0);
	EXPECT_NE (help.out.find ("--out-dir"), std::string::npos);
}

} // namespace
} // namespace Ferrowind::Test
