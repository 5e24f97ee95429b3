// Rendering audio files: formats kept, latency trimmed, tail added, batch mode, progress.

#include "tests/render/RenderTestSupport.h"

#include <gtest/gtest.h>

#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <thread>

namespace Ferrowind::Test {
namespace {

const std::string kPlugIn = FERROWIND_BUNDLE_PATH;

ToolResult render (std::vector<std::string> args)
{
	// Arguments are taken by value and get --plugin and the bundle path in front, so every render
	// in this file uses the same plug-in.
	args.insert (args.begin (), {"--plugin", kPlugIn});
	return runTool (args);
}

TEST (RenderAudio, OutputKeepsRateChannelsAndFormat)
{
	const struct
	{
		const char* input;
		const char* output;
		int format;
		int rate;
		int channels;
		std::vector<std::string> extra;
		int expectedFormat;
	} cases[] = {
	    {"a.wav",
	     "a-out.wav",
	     SF_FORMAT_WAV | SF_FORMAT_PCM_16,
	     44100,
	     1,
	     {},
	     SF_FORMAT_WAV | SF_FORMAT_PCM_16},
	    {"b.flac",
	     "b-out.flac",
	     SF_FORMAT_FLAC | SF_FORMAT_PCM_24,
	     48000,
	     2,
	     {},
	     SF_FORMAT_FLAC | SF_FORMAT_PCM_24},
	    {"c.aiff",
	     "c-out.aiff",
	     SF_FORMAT_AIFF | SF_FORMAT_FLOAT,
	     96000,
	     2,
	     {},
	     SF_FORMAT_AIFF | SF_FORMAT_FLOAT},
	    {"d.ogg",
	     "d-out.ogg",
	     SF_FORMAT_OGG | SF_FORMAT_VORBIS,
	     48000,
	     1,
	     {},
	     SF_FORMAT_OGG | SF_FORMAT_VORBIS},
	    // --format overrides the sample format; the output's name chooses the container.
	    {"e.wav",
	     "e-out.wav",
	     SF_FORMAT_WAV | SF_FORMAT_PCM_16,
	     48000,
	     2,
	     {"--format", "24"},
	     SF_FORMAT_WAV | SF_FORMAT_PCM_24},
	    {"f.wav",
	     "f-out.wav",
	     SF_FORMAT_WAV | SF_FORMAT_PCM_24,
	     48000,
	     1,
	     {"--format", "float"},
	     SF_FORMAT_WAV | SF_FORMAT_FLOAT},
	    {"g.wav",
	     "g-out.flac",
	     SF_FORMAT_WAV | SF_FORMAT_FLOAT,
	     48000,
	     1,
	     {"--format", "16"},
	     SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
	    {"h.wav",
	     "h-out.flac",
	     SF_FORMAT_WAV | SF_FORMAT_PCM_16,
	     48000,
	     1,
	     {},
	     SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
	};
	TempDir dir;
	for (const auto& c : cases)
	{
		// A tenth of a second of input at the case's rate, for example 4410 frames at 44100 Hz.
		const int frames = c.rate / 10;
		writeAudio (dir.path (c.input), c.format, c.rate, testSignal (c.channels, frames));
		std::vector<std::string> args = c.extra;
		args.insert (args.end (), {dir.path (c.input), dir.path (c.output)});
		const auto r = render (args);
		ASSERT_EQ (r.code, 0) << c.input << ": " << r.err;
		EXPECT_EQ (r.err, "") << "no progress output when stderr is no terminal";
		const Audio out = readAudio (dir.path (c.output));
		EXPECT_EQ (out.info.samplerate, c.rate) << c.input;
		EXPECT_EQ (out.info.channels, c.channels) << c.input;
		// Only the container and sample format bits are compared, leaving out the endianness bits
		// of the format word.
		EXPECT_EQ (out.info.format & (SF_FORMAT_TYPEMASK | SF_FORMAT_SUBMASK), c.expectedFormat)
		    << c.input;
		// Trimmed by the latency, run on for the plug-in's own tail.
		const auto report = askPlugIn (c.rate, c.channels, false);
		EXPECT_EQ (out.frames (), frames + static_cast<long long> (report.tail)) << c.input;
	}
}

// An impulse train with a noise bed, so that any offset or gain change shows.
std::vector<std::vector<float>> impulses (int channels, int frames)
{
	// Every 997th frame from frame 100 on is overwritten with 0.9. In 9000 frames that gives 9
	// impulses, the last at frame 8076.
	auto signal = testSignal (channels, frames, 7);
	for (auto& ch : signal)
		for (int i = 100; i < frames; i += 997)
			ch[static_cast<size_t> (i)] = 0.9f;
	return signal;
}

TEST (RenderAudio, LatencyTrimLinesBypassedOutputUpWithTheInput)
{
	TempDir dir;
	// Each channel count is run with Cab Sw off and on, because the latency asked of the plug-in
	// depends on that switch.
	for (int channels : {1, 2})
		for (const char* cabSwitch : {"OFF", "ON"})
		{
			SCOPED_TRACE (std::to_string (channels) + " channels, Cab Sw " + cabSwitch);
			const int frames = 9000;
			const auto input = impulses (channels, frames);
			writeAudio (dir.path ("in.wav"), SF_FORMAT_WAV | SF_FORMAT_FLOAT, 48000, input);
			// cabSwitch[1] is 'N' only for ON, so the latency is asked with the same switch state
			// the render uses.
			const unsigned latency = askPlugIn (48000, channels, cabSwitch[1] == 'N').latency;
			// Bypass=1 makes the output the delayed input and --tail 0 adds no frames, so length
			// and samples compare exactly with the input.
			const std::vector<std::string> settings = {
			    "--set", "Bypass=1", "--set", std::string ("Cab Sw=") + cabSwitch, "--tail", "0"};

			auto args = settings;
			args.insert (args.end (), {dir.path ("in.wav"), dir.path ("trimmed.wav")});
			ASSERT_EQ (render (args).code, 0);
			const Audio trimmed = readAudio (dir.path ("trimmed.wav"));
			ASSERT_EQ (trimmed.frames (), frames);
			EXPECT_EQ (trimmed.channels, input)
			    << "bypass with trim is the input, sample for sample";

			args = settings;
			args.insert (args.end (),
			             {"--no-latency-trim", dir.path ("in.wav"), dir.path ("kept.wav")});
			ASSERT_EQ (render (args).code, 0);
			const Audio kept = readAudio (dir.path ("kept.wav"));
			// Without the trim the output is latency frames longer: that many leading zeros, then
			// the input unchanged. So the trim drops exactly the reported latency.
			ASSERT_EQ (kept.frames (), frames + static_cast<long long> (latency));
			for (int c = 0; c < channels; ++c)
			{
				for (unsigned i = 0; i < latency; ++i)
					ASSERT_EQ (kept.channels[c][i], 0.0f) << i;
				EXPECT_TRUE (std::equal (input[c].begin (), input[c].end (),
				                         kept.channels[c].begin () + latency));
			}
		}
}

TEST (RenderAudio, TailAndBlockSize)
{
	TempDir dir;
	const int frames = 12000;
	writeAudio (dir.path ("in.wav"), SF_FORMAT_WAV | SF_FORMAT_FLOAT, 48000,
	            testSignal (2, frames));
	const struct
	{
		std::vector<std::string> args;
		// --tail 0.25 at 48000 Hz adds 12000 frames; without the latency trim, the latency adds to
		// them.
		long long extra; // frames after the input's length
	} cases[] = {
	    {{"--tail", "0"}, 0},
	    {{"--tail", "0.25"}, 12000},
	    {{"--tail", "0.25", "--no-latency-trim"}, 12000 + askPlugIn (48000, 2, false).latency},
	};
	for (const auto& c : cases)
	{
		auto args = c.args;
		args.insert (args.end (), {dir.path ("in.wav"), dir.path ("out.wav")});
		ASSERT_EQ (render (args).code, 0);
		// c.args[1] is the tail value, which names the failing case.
		EXPECT_EQ (readAudio (dir.path ("out.wav")).frames (), frames + c.extra) << c.args[1];
	}
	// Without automation, how the file is cut into blocks changes nothing.
	ASSERT_EQ (render ({"--block", "64", dir.path ("in.wav"), dir.path ("small.wav")}).code, 0);
	ASSERT_EQ (render ({"--block", "4096", dir.path ("in.wav"), dir.path ("large.wav")}).code, 0);
	const Audio small = readAudio (dir.path ("small.wav"));
	EXPECT_EQ (small.frames (), frames + askPlugIn (48000, 2, false).tail);
	EXPECT_EQ (small.channels, readAudio (dir.path ("large.wav")).channels);
}

TEST (RenderAudio, BatchRendersEachInputIntoTheFolder)
{
	TempDir dir;
	writeAudio (dir.path ("one.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_24, 48000,
	            testSignal (1, 4800, 1));
	writeAudio (dir.path ("two.flac"), SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 44100,
	            testSignal (2, 4410, 2));
	// Two folder levels that do not exist yet; the outputs are expected inside under their input
	// names.
	const std::string outDir = dir.path ("rendered/deeper");
	const auto r = render (
	    {"--preset", "2", "--out-dir", outDir, dir.path ("one.wav"), dir.path ("two.flac")});
	ASSERT_EQ (r.code, 0) << r.err;
	// Without -q, each input gets one line on stderr, in input order.
	const auto reported = lines (r.err);
	ASSERT_EQ (reported.size (), 2u) << "one line per file when stderr is no terminal";
	EXPECT_NE (reported[0].find ("one.wav"), std::string::npos);
	EXPECT_NE (reported[1].find ("two.flac"), std::string::npos);

	// Each output is what a single render of that file gives.
	for (const char* name : {"one.wav", "two.flac"})
	{
		ASSERT_EQ (render ({"-q", "--preset", "2", dir.path (name),
		                    dir.path (std::string ("single-") + name)})
		               .code,
		           0);
		const Audio batch = readAudio (outDir + "/" + name);
		const Audio single = readAudio (dir.path (std::string ("single-") + name));
		// The batch keeps each input's own format and rate: 24-bit WAV at 48000 Hz and 16-bit FLAC
		// at 44100 Hz.
		EXPECT_EQ (batch.info.format, single.info.format) << name;
		EXPECT_EQ (batch.info.samplerate, single.info.samplerate) << name;
		EXPECT_EQ (batch.channels, single.channels) << name;
	}

	// A bad file fails alone: the others are written, the exit code says a file was bad.
	const auto partial = render (
	    {"-q", "--out-dir", dir.path ("again"), dir.path ("missing.wav"), dir.path ("one.wav")});
	EXPECT_EQ (partial.code, 3);
	EXPECT_EQ (lines (partial.err).size (), 1u) << partial.err;
	EXPECT_NE (partial.err.find ("missing.wav"), std::string::npos);
	EXPECT_TRUE (exists (dir.path ("again/one.wav")));
	EXPECT_FALSE (exists (dir.path ("again/missing.wav")));
}

// Runs the tool on a pseudo-terminal and returns everything it printed there.
std::string renderOnTerminal (const std::vector<std::string>& args)
{
	// argv points into the strings of all, which stay alive through execv in the child.
	std::vector<std::string> all = {FERROWIND_RENDER_TOOL, "--plugin", kPlugIn};
	all.insert (all.end (), args.begin (), args.end ());
	std::vector<char*> argv;
	for (auto& a : all)
		argv.push_back (a.data ());
	argv.push_back (nullptr);
	int master = -1;
	// forkpty gives the child the pty's other end as its terminal, so the tool sees a terminal on
	// stderr and the parent reads everything from master.
	const pid_t pid = forkpty (&master, nullptr, nullptr, nullptr);
	if (pid == 0)
	{
		execv (argv[0], argv.data ());
		// _exit is used rather than exit so a failed exec does not run the test program's exit
		// handlers in the child; 127 then fails the exit check.
		_exit (127);
	}
	std::string text;
	char buffer[4096];
	// Output is read to the end before waitpid. A child printing more than the pty buffers would
	// otherwise block while the parent waits on it.
	for (;;)
	{
		const ssize_t n = read (master, buffer, sizeof buffer);
		if (n <= 0)
			break; // EIO once the child has gone
		text.append (buffer, static_cast<size_t> (n));
	}
	int status = 0;
	waitpid (pid, &status, 0);
	close (master);
	// A failed render fails the test with whatever it printed.
	EXPECT_TRUE (WIFEXITED (status) && WEXITSTATUS (status) == 0) << text;
	return text;
}

TEST (RenderAudio, ProgressBarOnlyOnATerminal)
{
	TempDir dir;
	writeAudio (dir.path ("in.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000,
	            testSignal (1, 48000));
	const std::string shown = renderOnTerminal ({dir.path ("in.wav"), dir.path ("out.wav")});
	EXPECT_NE (shown.find ("%"), std::string::npos) << shown;
	EXPECT_NE (shown.find ("realtime"), std::string::npos) << shown;
	EXPECT_NE (shown.find ("left"), std::string::npos) << shown;
	// -q prints nothing, even on a terminal.
	EXPECT_EQ (renderOnTerminal ({"-q", dir.path ("in.wav"), dir.path ("quiet.wav")}), "");
}

TEST (RenderAudio, InterruptedRenderLeavesNoFile)
{
	TempDir dir;
	// 800 frames at 8000 Hz is a tenth of a second; the hour of tail adds 28.8 million frames.
	writeAudio (dir.path ("in.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, testSignal (1, 800));
	// An hour of tail keeps the tool busy long enough to be interrupted mid-write.
	const std::string tool = FERROWIND_RENDER_TOOL;
	const std::string input = dir.path ("in.wav");
	const std::string output = dir.path ("out.wav");
	// The pointers refer to tool, kPlugIn, input and output, all alive through execv.
	const char* argv[] = {tool.c_str (), "--plugin",     kPlugIn.c_str (), "-q",   "--tail",
	                      "3600",        input.c_str (), output.c_str (),  nullptr};
	const pid_t pid = fork ();
	if (pid == 0)
	{
		execv (argv[0], const_cast<char* const*> (argv));
		_exit (127);
	}
	// Wait for the temporary file, then interrupt.
	const auto deadline = std::chrono::steady_clock::now () + std::chrono::seconds (60);
	// Polls every millisecond, for up to 60 s, until the folder holds in.wav and one more entry.
	while (dir.list ().size () < 2 && std::chrono::steady_clock::now () < deadline)
		std::this_thread::sleep_for (std::chrono::milliseconds (1));
	EXPECT_EQ (dir.list ().size (), 2u) << "a temporary file beside the output";
	kill (pid, SIGINT);
	int status = 0;
	waitpid (pid, &status, 0);
	ASSERT_TRUE (WIFEXITED (status));
	// 130 is 128 plus SIGINT's number 2, the status conventionally reported for an interrupted
	// program.
	EXPECT_EQ (WEXITSTATUS (status), 130);
	// Only the input remains: the temporary file is removed and out.wav is never created.
	EXPECT_EQ (dir.list (), std::vector<std::string> {"in.wav"});
}

} // namespace
} // namespace Ferrowind::Test
