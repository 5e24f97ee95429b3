// ferrowind-peer-bench: our plug-in and LV2 peers timed on the same guitar-like signal.
//
// With --subject, one process times one subject at one block size and prints a RESULT line. Without
// it, the program drives the rounds itself, each subject and block in a fresh process of its own,
// interleaved, and prints min and median CPU seconds per audio second.

#include "bench/peers/CSubject.h"
#include "bench/peers/Signal.h"

#include <dirent.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

using namespace Ferrowind::Bench;

constexpr int kRate = 48000;

struct Options
{
	std::string subject;
	int block = 256;
	int seconds = 60;
	int rounds = 13;
	std::vector<int> blocks {64, 256};
	std::vector<std::string> subjects = subjectNames ();
	std::string bundle = FERROWIND_BUNDLE_PATH;
	bool describe = false;
};

void usage ()
{
	std::fputs ("usage: ferrowind-peer-bench [--rounds N] [--blocks 64,256] [--seconds S]\n"
	            "                            [--subjects a,b,...] [--plugin BUNDLE]\n"
	            "       ferrowind-peer-bench --subject NAME --block N [--seconds S] [--describe]\n"
	            "subjects:",
	            stderr);
	for (const auto& name : subjectNames ())
		std::fprintf (stderr, " %s", name.c_str ());
	std::fputs ("\n", stderr);
}

std::vector<std::string> split (const std::string& text)
{
	std::vector<std::string> parts;
	std::stringstream stream (text);
	std::string part;
	while (std::getline (stream, part, ','))
		if (!part.empty ())
			parts.push_back (part);
	return parts;
}

bool parse (int argc, char** argv, Options& options)
{
	for (int i = 1; i < argc; ++i)
	{
		const std::string arg = argv[i];
		const bool hasValue = i + 1 < argc;
		if (arg == "--describe")
			options.describe = true;
		else if (!hasValue)
			return false;
		else if (arg == "--subject")
			options.subject = argv[++i];
		else if (arg == "--block")
			options.block = std::atoi (argv[++i]);
		else if (arg == "--seconds")
			options.seconds = std::atoi (argv[++i]);
		else if (arg == "--rounds")
			options.rounds = std::atoi (argv[++i]);
		else if (arg == "--plugin")
			options.bundle = argv[++i];
		else if (arg == "--subjects")
			options.subjects = split (argv[++i]);
		else if (arg == "--blocks")
		{
			options.blocks.clear ();
			for (const auto& b : split (argv[++i]))
				options.blocks.push_back (std::atoi (b.c_str ()));
		}
		else
			return false;
	}
	for (const auto& name : options.subjects)
		if (std::find (subjectNames ().begin (), subjectNames ().end (), name) ==
		    subjectNames ().end ())
			return false;
	const auto positive = [] (int v) { return v > 0; };
	return positive (options.block) && positive (options.seconds) && positive (options.rounds) &&
	       !options.blocks.empty () &&
	       std::all_of (options.blocks.begin (), options.blocks.end (), positive) &&
	       !options.subjects.empty ();
}

double clockSeconds (clockid_t clock)
{
	timespec t {};
	clock_gettime (clock, &t);
	return static_cast<double> (t.tv_sec) + 1e-9 * static_cast<double> (t.tv_nsec);
}

int threadCount ()
{
	int count = 0;
	if (DIR* dir = opendir ("/proc/self/task"))
	{
		while (const dirent* entry = readdir (dir))
			count += entry->d_name[0] != '.';
		closedir (dir);
	}
	return count;
}

// One subject at one block size: set up, settle on silence, then the timed span over the whole
// signal, nothing but the subject's process calls inside it.
int runOne (const Options& options)
{
	char pattern[] = "/tmp/ferrowind-peer-bench.XXXXXX";
	if (!::mkdtemp (pattern))
	{
		std::perror ("mkdtemp");
		return 2;
	}
	const std::string scratch = pattern;
	struct Cleanup
	{
		std::string path;
		~Cleanup () { std::filesystem::remove_all (path); }
	} cleanup {scratch};

	std::string error;
	auto subject = makeSubject (options.subject, options.block, options.bundle, scratch, error);
	if (!subject)
	{
		std::fprintf (stderr, "%s: %s\n", options.subject.c_str (), error.c_str ());
		return 2;
	}
	if (options.describe)
	{
		for (const auto& line : subject->describe ())
			std::printf ("%s\n", line.c_str ());
		return 0;
	}

	// Whole blocks only: a short last block makes guitarix reconfigure inside the timed span.
	StereoSignal input = makeGuitarSignal (kRate, options.seconds);
	const size_t block = static_cast<size_t> (options.block);
	const size_t frames = input.left.size () / block * block;
	if (frames == 0)
	{
		std::fprintf (stderr, "the signal is shorter than one block\n");
		return 2;
	}
	input.left.resize (frames);
	input.right.resize (frames);
	StereoSignal output;
	output.left.assign (frames, 0.0f);
	output.right.assign (frames, 0.0f);
	const int channels = subject->channels ();

	// A tenth of a second of silence: plug-ins that finish their set-up in their first blocks
	// (through the worker) do it here, and a linear subject's state stays exactly zero.
	{
		std::vector<float> silence (block, 0.0f);
		std::vector<float> sink[2] = {std::vector<float> (block), std::vector<float> (block)};
		const float* in[2] = {silence.data (), silence.data ()};
		float* out[2] = {sink[0].data (), sink[1].data ()};
		for (size_t done = 0; done < static_cast<size_t> (kRate / 10); done += block)
		{
			subject->process (in, out, options.block);
			subject->settle ();
		}
	}
	const int threads = threadCount ();

	const double thread0 = clockSeconds (CLOCK_THREAD_CPUTIME_ID);
	const double process0 = clockSeconds (CLOCK_PROCESS_CPUTIME_ID);
	for (size_t pos = 0; pos < frames; pos += block)
	{
		const float* in[2] = {input.left.data () + pos, input.right.data () + pos};
		float* out[2] = {output.left.data () + pos, output.right.data () + pos};
		subject->process (in, out, options.block);
	}
	const double thread1 = clockSeconds (CLOCK_THREAD_CPUTIME_ID);
	const double process1 = clockSeconds (CLOCK_PROCESS_CPUTIME_ID);
	const bool workInside = subject->workPending ();
	subject->settle ();

	std::string problem = subject->verify (input, output);
	if (problem.empty () && workInside)
		problem = "work was scheduled inside the timed span";
	double peak = 0.0;
	for (int c = 0; c < channels; ++c)
		for (const float v : c == 0 ? output.left : output.right)
			peak = std::max (peak, static_cast<double> (std::abs (v)));

	const double audio = static_cast<double> (frames) / kRate;
	std::printf ("RESULT subject=%s block=%d channels=%d audio=%g thread=%.6f process=%.6f "
	             "threads=%d peak=%.3f check=%s\n",
	             options.subject.c_str (), options.block, channels, audio,
	             (thread1 - thread0) / audio, (process1 - process0) / audio, threads, peak,
	             problem.empty () ? "ok" : "failed");
	if (!problem.empty ())
	{
		std::fprintf (stderr, "%s at block %d: %s\n", options.subject.c_str (), options.block,
		              problem.c_str ());
		return 1;
	}
	return 0;
}

// Runs this program again with `args`; what it prints comes back (peers print freely on both
// streams, so the driver shows it only when a run fails).
bool spawnSelf (const std::vector<std::string>& args, std::string& output, int& status)
{
	std::vector<char*> argv;
	static std::string self = std::filesystem::read_symlink ("/proc/self/exe");
	argv.push_back (self.data ());
	std::vector<std::string> copies = args;
	for (auto& a : copies)
		argv.push_back (a.data ());
	argv.push_back (nullptr);

	int pipeEnds[2];
	if (pipe (pipeEnds) != 0)
		return false;
	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init (&actions);
	posix_spawn_file_actions_adddup2 (&actions, pipeEnds[1], STDOUT_FILENO);
	posix_spawn_file_actions_adddup2 (&actions, pipeEnds[1], STDERR_FILENO);
	posix_spawn_file_actions_addclose (&actions, pipeEnds[0]);
	pid_t pid = 0;
	const int spawned = posix_spawn (&pid, self.c_str (), &actions, nullptr, argv.data (), environ);
	posix_spawn_file_actions_destroy (&actions);
	close (pipeEnds[1]);
	if (spawned != 0)
	{
		close (pipeEnds[0]);
		return false;
	}
	char buffer[4096];
	ssize_t got = 0;
	while ((got = read (pipeEnds[0], buffer, sizeof buffer)) > 0)
		output.append (buffer, static_cast<size_t> (got));
	close (pipeEnds[0]);
	waitpid (pid, &status, 0);
	return true;
}

std::map<std::string, std::string> parseResult (const std::string& output)
{
	std::map<std::string, std::string> fields;
	std::stringstream lines (output);
	std::string line;
	while (std::getline (lines, line))
	{
		if (line.rfind ("RESULT ", 0) != 0)
			continue;
		std::stringstream words (line.substr (7));
		std::string word;
		while (words >> word)
		{
			const auto eq = word.find ('=');
			if (eq != std::string::npos)
				fields[word.substr (0, eq)] = word.substr (eq + 1);
		}
	}
	return fields;
}

double median (std::vector<double> v)
{
	std::sort (v.begin (), v.end ());
	const size_t n = v.size ();
	return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

double minimum (const std::vector<double>& v) { return *std::min_element (v.begin (), v.end ()); }

struct Samples
{
	std::vector<double> thread;
	std::vector<double> process;
	int threads = 0;
};

int drive (const Options& options)
{
	std::map<std::pair<std::string, int>, Samples> results;
	int failures = 0;
	const size_t count = options.subjects.size ();
	for (int round = 0; round < options.rounds; ++round)
	{
		std::fprintf (stderr, "\rround %d of %d", round + 1, options.rounds);
		std::fflush (stderr);
		for (const int block : options.blocks)
		{
			// Each round starts with the next subject, so none is always first after a pause.
			for (size_t k = 0; k < count; ++k)
			{
				const std::string& subject =
				    options.subjects[(k + static_cast<size_t> (round)) % count];
				std::string output;
				int status = 0;
				const std::vector<std::string> args {"--subject", subject,
				                                     "--block",   std::to_string (block),
				                                     "--seconds", std::to_string (options.seconds),
				                                     "--plugin",  options.bundle};
				auto fields = spawnSelf (args, output, status)
				                  ? parseResult (output)
				                  : std::map<std::string, std::string> {};
				if (status != 0 || fields["check"] != "ok")
				{
					std::fprintf (stderr, "\n%s at block %d failed (exit status %d):\n%s\n",
					              subject.c_str (), block,
					              WIFEXITED (status) ? WEXITSTATUS (status) : -1, output.c_str ());
					++failures;
					continue;
				}
				Samples& s = results[{subject, block}];
				s.thread.push_back (std::atof (fields["thread"].c_str ()));
				s.process.push_back (std::atof (fields["process"].c_str ()));
				s.threads = std::atoi (fields["threads"].c_str ());
			}
		}
	}
	std::fprintf (stderr, "\n");

	std::printf (
	    "CPU seconds per audio second: %d s of stereo %d Hz guitar-like signal, %d rounds, "
	    "a fresh process each.\n"
	    "\"thread\" is the thread CPU time of the process/run calls; \"all threads\" the "
	    "whole process over the same span.\n\n",
	    options.seconds, kRate, options.rounds);
	std::printf ("%-16s %6s %9s %9s %13s %13s %8s\n", "subject", "block", "min", "median",
	             "all thr. min", "all thr. med", "threads");
	for (const auto& subject : options.subjects)
	{
		for (const int block : options.blocks)
		{
			const auto found = results.find ({subject, block});
			if (found == results.end ())
				continue;
			const Samples& s = found->second;
			std::printf ("%-16s %6d %9.4f %9.4f %13.4f %13.4f %8d\n", subject.c_str (), block,
			             minimum (s.thread), median (s.thread), minimum (s.process),
			             median (s.process), s.threads);
		}
	}

	// Ours over each peer: above 1 we are slower.
	const std::pair<const char*, const char*> pairs[] = {
	    {"ferrowind", "gx-stereo"},     {"ferrowind", "gx-mono"},
	    {"ferrowind", "zeroconvolv"},   {"ferrowind-mono", "gx-mono"},
	    {"ferrowind-lv2", "gx-stereo"}, {"ferrowind-lv2", "ferrowind"}};
	std::printf ("\nOurs / peer (thread CPU), min and median; above 1 we are slower:\n");
	for (const auto& [ours, peer] : pairs)
	{
		std::string line;
		for (const int block : options.blocks)
		{
			const auto a = results.find ({ours, block});
			const auto b = results.find ({peer, block});
			if (a == results.end () || b == results.end ())
				continue;
			char text[96];
			std::snprintf (text, sizeof text, "   block %4d: %6.2f min %6.2f median", block,
			               minimum (a->second.thread) / minimum (b->second.thread),
			               median (a->second.thread) / median (b->second.thread));
			line += text;
		}
		if (!line.empty ())
			std::printf ("%-14s / %-12s%s\n", ours, peer, line.c_str ());
	}
	if (failures)
		std::printf ("\n%d run(s) failed; see above.\n", failures);
	return failures ? 1 : 0;
}

} // namespace

int main (int argc, char** argv)
{
	Options options;
	if (!parse (argc, argv, options))
	{
		usage ();
		return 2;
	}
	return options.subject.empty () ? drive (options) : runOne (options);
}
