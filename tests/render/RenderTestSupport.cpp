/*
 * Runs the built tool, or another program, as a separate process with stdin from /dev/null and
 * stdout and stderr sent to files in a private temporary folder, then returns its exit status and
 * the captured text. TempDir provides every scratch folder, including the capture folder, and
 * deletes it with its contents on destruction. Audio goes through libsndfile: per-channel vectors
 * are interleaved on write and split again on read. askPlugIn loads the bundle inside the test
 * process through the hosting classes, to get the plug-in's own latency and tail for comparison
 * with the tool.
 */
#include "tests/render/RenderTestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <sstream>

// Passed to posix_spawn so that the child inherits the test's environment, including a redirected
// XDG_CONFIG_HOME.
extern char** environ;

namespace Ferrowind::Test {

namespace fs = std::filesystem;

ToolResult runProgram (const std::string& program, const std::vector<std::string>& args,
                       const std::string& folder)
{
	// The capture folder lives until return, after both files have been read back.
	TempDir capture;
	const std::string outPath = capture.path ("stdout");
	const std::string errPath = capture.path ("stderr");
	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init (&actions);
	// Input comes from /dev/null, so a tool that tries to read stdin gets end of file at once and
	// cannot block.
	posix_spawn_file_actions_addopen (&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
	posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, outPath.c_str (),
	                                  O_WRONLY | O_CREAT | O_TRUNC, 0644);
	posix_spawn_file_actions_addopen (&actions, STDERR_FILENO, errPath.c_str (),
	                                  O_WRONLY | O_CREAT | O_TRUNC, 0644);
	// The folder change happens in the child before exec, so relative paths in args resolve
	// against `folder`.
	if (!folder.empty ())
		posix_spawn_file_actions_addchdir_np (&actions, folder.c_str ());
	std::vector<char*> argv;
	// posix_spawn takes char* entries; the strings are not modified, and the array must end in
	// nullptr.
	argv.push_back (const_cast<char*> (program.c_str ()));
	for (const auto& a : args)
		argv.push_back (const_cast<char*> (a.c_str ()));
	argv.push_back (nullptr);
	ToolResult result;
	pid_t pid = 0;
	// If spawning fails, code stays -1 and the missing capture files read back as empty strings.
	if (posix_spawn (&pid, program.c_str (), &actions, nullptr, argv.data (), environ) == 0)
	{
		int status = 0;
		// Retries only when a signal interrupts the wait.
		while (waitpid (pid, &status, 0) < 0 && errno == EINTR)
		{}
		// A child killed by a signal reports 128 plus its number, e.g. SIGSEGV (11) gives 139.
		result.code = WIFEXITED (status) ? WEXITSTATUS (status) : 128 + WTERMSIG (status);
	}
	posix_spawn_file_actions_destroy (&actions);
	const auto out = readBytes (outPath);
	const auto err = readBytes (errPath);
	result.out.assign (out.begin (), out.end ());
	result.err.assign (err.begin (), err.end ());
	return result;
}

ToolResult runTool (const std::vector<std::string>& args, const std::string& folder)
{
	return runProgram (FERROWIND_RENDER_TOOL, args, folder);
}

TempDir::TempDir ()
{
	// mkdtemp replaces the six X's in place, so the buffer must be writable.
	std::string pattern = (fs::temp_directory_path () / "ferrowind-render-test.XXXXXX").string ();
	if (!::mkdtemp (pattern.data ()))
		throw std::runtime_error ("mkdtemp failed");
	m_Path = pattern;
}

TempDir::~TempDir ()
{
	std::error_code error;
	// The error_code overload keeps the destructor from throwing when removal fails.
	fs::remove_all (m_Path, error);
}

std::vector<std::string> TempDir::list () const
{
	std::vector<std::string> names;
	for (const auto& entry : fs::directory_iterator (m_Path))
		names.push_back (entry.path ().filename ().string ());
	// Sorted because the order of directory entries is unspecified; only top-level names are
	// listed.
	std::sort (names.begin (), names.end ());
	return names;
}

void writeAudio (const std::string& path, int format, int rate,
                 const std::vector<std::vector<float>>& channels)
{
	SF_INFO info {};
	info.samplerate = rate;
	info.channels = static_cast<int> (channels.size ());
	info.format = format;
	SNDFILE* file = sf_open (path.c_str (), SFM_WRITE, &info);
	// ASSERT returns early from this void function, so no data is written when opening fails.
	ASSERT_NE (file, nullptr) << path << ": " << sf_strerror (nullptr);
	// Needs at least one channel, with all channels as long as the first.
	const size_t frames = channels[0].size ();
	std::vector<float> interleaved (frames * channels.size ());
	for (size_t c = 0; c < channels.size (); ++c)
		for (size_t i = 0; i < frames; ++i)
			interleaved[i * channels.size () + c] = channels[c][i];
	EXPECT_EQ (sf_writef_float (file, interleaved.data (), static_cast<sf_count_t> (frames)),
	           static_cast<sf_count_t> (frames));
	sf_close (file);
}

Audio readAudio (const std::string& path)
{
	Audio audio;
	SNDFILE* file = sf_open (path.c_str (), SFM_READ, &audio.info);
	if (!file)
	{
		ADD_FAILURE () << path << ": " << sf_strerror (nullptr);
		return audio;
	}
	const int n = audio.info.channels;
	std::vector<float> interleaved (static_cast<size_t> (audio.info.frames * n));
	const sf_count_t got = sf_readf_float (file, interleaved.data (), audio.info.frames);
	sf_close (file);
	// Sized by the frames actually read, which may be fewer than the header promised.
	audio.channels.assign (static_cast<size_t> (n), std::vector<float> (static_cast<size_t> (got)));
	for (int c = 0; c < n; ++c)
		for (sf_count_t i = 0; i < got; ++i)
			audio.channels[c][i] = interleaved[static_cast<size_t> (i * n + c)];
	return audio;
}

std::vector<char> readBytes (const std::string& path)
{
	std::ifstream in (path, std::ios::binary);
	// The extra parentheses keep the line from parsing as a function declaration; a missing file
	// gives an empty vector.
	return std::vector<char> ((std::istreambuf_iterator<char> (in)),
	                          std::istreambuf_iterator<char> ());
}

void writeBytes (const std::string& path, const std::vector<char>& bytes)
{
	std::ofstream out (path, std::ios::binary);
	out.write (bytes.data (), static_cast<std::streamsize> (bytes.size ()));
}

bool exists (const std::string& path)
{
	std::error_code error;
	return fs::exists (path, error);
}

std::vector<std::string> lines (const std::string& text)
{
	std::vector<std::string> out;
	std::istringstream in (text);
	// A final newline adds no empty line: "a\nb\n" gives {"a","b"} and "" gives none.
	for (std::string line; std::getline (in, line);)
		out.push_back (line);
	return out;
}

std::vector<std::string> fields (const std::string& line, char separator)
{
	std::vector<std::string> out;
	size_t start = 0;
	for (;;)
	{
		// Empty fields are kept: "a\t\tb" gives {"a","","b"} and "" gives {""}.
		const auto end = line.find (separator, start);
		out.push_back (
		    line.substr (start, end == std::string::npos ? std::string::npos : end - start));
		if (end == std::string::npos)
			return out;
		start = end + 1;
	}
}

std::vector<std::vector<float>> testSignal (int channels, int frames, unsigned seed)
{
	std::vector<std::vector<float>> out (static_cast<size_t> (channels),
	                                     std::vector<float> (static_cast<size_t> (frames)));
	// The seed is mixed first so that nearby seeds start far apart; unsigned arithmetic wraps
	// modulo 2^32.
	unsigned state = seed * 747796405u + 1u;
	for (int c = 0; c < channels; ++c)
		for (int i = 0; i < frames; ++i)
		{
			state = state * 1664525u + 1013904223u;
			// The top 24 bits over 2^24 lie in [0, 1), so after subtracting 0.5 and scaling by
			// 0.05 the noise stays within ±0.025.
			const double noise = double (state >> 8) / double (1u << 24) - 0.5;
			// Time is always counted at 48000 Hz, whatever rate the file is written at.
			const double t = double (i) / 48000.0;
			// The sweep's phase grows faster on each higher channel (scaled by c + 1); the
			// envelope e^(−2t) is about 0.82 at 0.1 s, and the peak stays below 0.425.
			out[c][i] = static_cast<float> (
			    0.4 * std::sin (2 * std::numbers::pi * (110 + 200 * t) * t * (c + 1)) *
			        std::exp (-2 * t) +
			    0.05 * noise);
		}
	return out;
}

} // namespace Ferrowind::Test

#include "sdk/hosting/PlugInstance.h"
#include "sdk/hosting/PluginModule.h"

namespace Ferrowind::Test {

PlugInReport askPlugIn (double rate, int channels, bool cabSwitch)
{
	using namespace Steinberg::Vst;
	std::string error;
	auto module = Host::PluginModule::load (FERROWIND_BUNDLE_PATH, error);
	if (!module)
		throw std::runtime_error (error);
	auto plug = Host::PlugInstance::create (module->factory (), error);
	if (!plug)
		throw std::runtime_error (error);
	const auto id = plug->findParameter ("Cab Sw");
	// A negative id means the parameter was not found.
	if (id < 0)
		throw std::runtime_error ("no Cab Sw parameter");
	const ParamValue value = cabSwitch ? 1.0 : 0.0;
	// Set on the controller before start, then queued to the processor and flushed, so both sides
	// hold the switch before latency and tail are read.
	plug->controller ()->setParamNormalized (static_cast<ParamID> (id), value);
	// Offline processing with blocks of at most 512 frames.
	plug->start (rate, 512, channels, kOffline);
	plug->inputChanges ().set (static_cast<ParamID> (id), value);
	plug->flushParameters ();
	PlugInReport report {plug->processor ()->getLatencySamples (),
	                     plug->processor ()->getTailSamples ()};
	// The report already holds copies of both values; the instance is released while its module is
	// still loaded.
	plug.reset ();
	return report;
}

} // namespace Ferrowind::Test
