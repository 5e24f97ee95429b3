// ferrowind-peer-bench: our plug-in and LV2 peers timed on the same guitar-like signal.
//
// With --subject, one process times one subject at one block size and prints a RESULT line. Without
// it, the program drives the rounds itself, each subject and block in a fresh process of its own,
// interleaved, and prints min and median CPU seconds per audio second, the single blocks' CPU
// time (median and worst) and the heap of an instance; then it times single blocks of ours around
// preset, model and arrangement changes against their real-time budget.

#include "bench/peers/CSubject.h"
#include "bench/peers/Signal.h"

#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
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

// Declared here so that posix_spawn can hand each child the environment this process runs in.
extern char** environ;

namespace {

using namespace Ferrowind::Bench;

// The rate of the main rounds: drive never passes --rate to those children, so they run at this
// default, which is why the tables print it as the rate.
constexpr int kRate = 48000;

// The changes timed in single blocks: a control of ours, toggled between two values.
struct Change
{
	// The key that --change and the change table use to find this entry.
	const char* name;
	// The control name handed to CSubject::change as it stands.
	const char* control;
	// Two normalized values; runChange alternates between them every half second, starting from a.
	double a, b;
};

// drive times each entry at 48000 and at 96000 Hz for each change subject.
const Change kChanges[] = {
    {"preset", "Factory Presets", 0.0, 10.0 / 12.0}, // default <-> the highest-gain preset
    {"model", "TSModel", 0.0, 5.0 / 14.0},
    {"arrangement", "VintMod Sw", 0.0, 1.0},
};

// A linear search by name that gives null for an unknown name; parse rejects such names, so
// runChange can dereference the result.
const Change* findChange (const std::string& name)
{
	for (const auto& c : kChanges)
		if (name == c.name)
			return &c;
	return nullptr;
}

// Driver mode reads subjects, blocks, rounds and the change* fields; a single run (--subject set)
// reads subject, block, rate, seconds, change and describe.
struct Options
{
	std::string subject;
	int block = 256;
	int rate = kRate;
	int seconds = 20;
	int rounds = 7;
	std::vector<int> blocks {16, 32, 64, 256};
	// Every name must appear in subjectNames (), or parse fails.
	std::vector<std::string> subjects {"ferrowind",           "ferrowind-mono", "ferrowind-spec",
	                                   "ferrowind-spec-mono", "gx-stereo",      "gx-mono",
	                                   "zeroconvolv"};
	// The default bundle comes from the FERROWIND_BUNDLE_PATH macro; --plugin replaces it and is
	// passed on to every child.
	std::string bundle = FERROWIND_BUNDLE_PATH;
	bool describe = false;
	std::string change; // with --subject: time single blocks around this change
	int changeRounds = 3;
	int changeSeconds = 10;
	// Only subjects for which isOurs holds are accepted here, because only they have the controls
	// in kChanges.
	std::vector<std::string> changeSubjects {"ferrowind", "ferrowind-spec"};
};

void usage ()
{
	// Printed to stderr; the names of all known subjects follow on the same line.
	std::fputs ("usage: ferrowind-peer-bench [--rounds N] [--blocks 16,32,64,256] [--seconds S]\n"
	            "                            [--subjects a,b,...] [--plugin BUNDLE]\n"
	            "                            [--change-rounds N] [--change-seconds S]\n"
	            "                            [--change-subjects a,b,...]\n"
	            "       ferrowind-peer-bench --subject NAME --block N [--seconds S] [--rate R]\n"
	            "                            [--change preset|model|arrangement] [--describe]\n"
	            "--rounds 0 or --change-rounds 0 leaves that part out.\n"
	            "subjects:",
	            stderr);
	for (const auto& name : subjectNames ())
		std::fprintf (stderr, " %s", name.c_str ());
	std::fputs ("\n", stderr);
}

// Empty pieces are dropped, so "16,,32," gives two parts.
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

// Every option except --describe needs a following value. atoi turns junk into 0, which the checks
// at the end reject, except for the round counts, where 0 is allowed: "--rounds abc" leaves the
// rounds out.
bool parse (int argc, char** argv, Options& options)
{
	for (int i = 1; i < argc; ++i)
	{
		const std::string arg = argv[i];
		// Checked before matching the option name, so any option other than --describe in last
		// place makes parse fail.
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
		else if (arg == "--rate")
			options.rate = std::atoi (argv[++i]);
		else if (arg == "--change")
			options.change = argv[++i];
		else if (arg == "--change-rounds")
			options.changeRounds = std::atoi (argv[++i]);
		else if (arg == "--change-seconds")
			options.changeSeconds = std::atoi (argv[++i]);
		else if (arg == "--change-subjects")
			options.changeSubjects = split (argv[++i]);
		else if (arg == "--plugin")
			options.bundle = argv[++i];
		else if (arg == "--subjects")
			options.subjects = split (argv[++i]);
		else if (arg == "--blocks")
		{
			// A given list replaces the default one instead of adding to it.
			options.blocks.clear ();
			for (const auto& b : split (argv[++i]))
				options.blocks.push_back (std::atoi (b.c_str ()));
		}
		else
			return false;
	}
	// subjectNames () returns a reference, so begin and end here belong to one vector.
	for (const auto& name : options.subjects)
		if (std::find (subjectNames ().begin (), subjectNames ().end (), name) ==
		    subjectNames ().end ())
			return false;
	for (const auto& name : options.changeSubjects)
		if (!isOurs (name))
			return false;
	if (!options.change.empty () && !findChange (options.change))
		return false;
	// Sizes and durations must be above zero and the round counts at least zero; "--blocks 16,x"
	// fails because x parses as 0.
	const auto positive = [] (int v) { return v > 0; };
	return positive (options.block) && positive (options.seconds) && options.rounds >= 0 &&
	       options.changeRounds >= 0 && positive (options.changeSeconds) &&
	       positive (options.rate) && !options.blocks.empty () &&
	       std::all_of (options.blocks.begin (), options.blocks.end (), positive) &&
	       !options.subjects.empty ();
}

// t starts zeroed, so a failing clock_gettime reads as 0 s rather than garbage.
double clockSeconds (clockid_t clock)
{
	timespec t {};
	clock_gettime (clock, &t);
	return static_cast<double> (t.tv_sec) + 1e-9 * static_cast<double> (t.tv_nsec);
}

// Each entry in /proc/self/task is one thread; the test on '.' skips "." and "..". Gives 0 when
// the folder cannot be opened.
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

// Takes a copy, so the caller's order is kept. The index is floor(p·n), capped at n−1: for 3750
// blocks, p = 0.999 picks index 3746 and p = 0.5 picks index 1875, the upper of the two middle
// values.
double percentile (std::vector<double> v, double p)
{
	std::sort (v.begin (), v.end ());
	return v[std::min (v.size () - 1, static_cast<size_t> (p * static_cast<double> (v.size ())))];
}

// A tenth of a second of silence: plug-ins that finish their set-up in their first blocks
// (through the worker) do it here, and a linear subject's state stays exactly zero.
void settleOnSilence (CSubject& subject, int block, int rate)
{
	// Both input channels read the same zero buffer; the output goes to sink and is thrown away.
	std::vector<float> silence (static_cast<size_t> (block), 0.0f);
	std::vector<float> sink[2] = {silence, silence};
	const float* in[2] = {silence.data (), silence.data ()};
	float* out[2] = {sink[0].data (), sink[1].data ()};
	// Counts whole blocks until a tenth of a second is reached: at 48000 Hz with block 256 that is
	// 19 calls, 4864 frames. Calling settle after each block runs the work that was handed to the
	// host, as a host would between blocks.
	for (int done = 0; done < rate / 10; done += block)
	{
		subject.process (in, out, block);
		subject.settle ();
	}
}

// Creates a temporary folder and removes it with everything inside when destroyed; path stays
// empty when mkdtemp fails.
struct Scratch
{
	std::string path;
	Scratch ()
	{
		char pattern[] = "/tmp/ferrowind-peer-bench.XXXXXX";
		// mkdtemp rewrites the X's in pattern in place, so pattern holds the folder's real name
		// afterwards.
		if (::mkdtemp (pattern))
			path = pattern;
		else
			std::perror ("mkdtemp");
	}
	~Scratch ()
	{
		if (!path.empty ())
			std::filesystem::remove_all (path);
	}
};

// Our subject at block 64 (or --block), the guitar signal at --rate, the change toggled every
// half second: the thread CPU time of each block, the worst within 50 ms of a change against the
// worst elsewhere and the block's real-time budget. The 90th percentile of the blocks near
// changes is what a change's work costs a block: a rare stall of the machine passes it by.
// Blocks come at the pace of a host playing live, each at its own time: work a subject hands to
// a thread of its own is done beside the blocks, as it would be in a host.
int runChange (const Options& options, CSubject& subject)
{
	// Not null: parse has already checked the name.
	const Change& change = *findChange (options.change);
	const size_t block = static_cast<size_t> (options.block);
	StereoSignal input = makeGuitarSignal (options.rate, options.seconds);
	// Rounded down to whole blocks; the tail is never processed.
	const size_t frames = input.left.size () / block * block;
	std::vector<float> sink[2] = {std::vector<float> (block), std::vector<float> (block)};
	// The number of blocks in half a second: at 48000 Hz with block 64 this is 24000 / 64 = 375.
	const size_t every = static_cast<size_t> (options.rate / 2) / block;
	// The blocks counted as near a change: 2400 / 64 = 37, plus 1 = 38 blocks at 48000 Hz, about
	// 50.7 ms, so the 50 ms after a change are fully covered.
	const size_t after = static_cast<size_t> (0.05 * options.rate) / block + 1;
	std::vector<double> all, nearChange, elsewhere;
	// Every result of change is ANDed in, so a single false reports the control as missing.
	bool known = true;
	timespec due {};
	// The pacing uses absolute deadlines, so a slow block does not push back later ones; once a
	// block overruns, the next wait returns at once.
	clock_gettime (CLOCK_MONOTONIC, &due);
	// One block's duration in ns: 64 frames at 48000 Hz give 1333333 ns.
	const long blockNs = static_cast<long> (1e9 * static_cast<double> (block) / options.rate);
	for (size_t b = 0; b * block < frames; ++b)
	{
		due.tv_nsec += blockNs;
		if (due.tv_nsec >= 1000000000L)
		{
			due.tv_nsec -= 1000000000L;
			++due.tv_sec;
		}
		// An interrupted sleep is started again with the same absolute deadline.
		while (clock_nanosleep (CLOCK_MONOTONIC, TIMER_ABSTIME, &due, nullptr) == EINTR)
		{}
		// Block 0 never changes anything. At b = 375 (b / every = 1) the control goes to b, at 750
		// back to a, and so on.
		if (b % every == 0 && b > 0)
			known &= subject.change (change.control, (b / every) % 2 ? change.b : change.a);
		const float* in[2] = {input.left.data () + b * block, input.right.data () + b * block};
		float* out[2] = {sink[0].data (), sink[1].data ()};
		// Thread CPU time leaves out the sleep and any work done on the subject's own threads.
		const double start = clockSeconds (CLOCK_THREAD_CPUTIME_ID);
		subject.process (in, out, options.block);
		const double spent = 1e6 * (clockSeconds (CLOCK_THREAD_CPUTIME_ID) - start);
		all.push_back (spent);
		(b > 0 && b % every < after ? nearChange : elsewhere).push_back (spent);
	}
	// nearChange stays empty when the signal is shorter than half a second plus one block, so no
	// change was ever made.
	if (!known || nearChange.empty ())
	{
		std::fprintf (stderr, "%s: no control %s\n", options.subject.c_str (), change.control);
		return 2;
	}
	// The worst block over the whole run; its index times block / rate gives worst_at in seconds
	// into the signal.
	const size_t worst =
	    static_cast<size_t> (std::max_element (all.begin (), all.end ()) - all.begin ());
	// changes counts the b > 0 that are multiples of every: 10 s at 48000 Hz, block 64, give 7500
	// blocks and (7499) / 375 = 19. budget is the block's duration in us, here 1333.33.
	std::printf ("RESULT subject=%s change=%s rate=%d block=%d changes=%zu median=%.2f "
	             "near_p90=%.2f worst_at=%.3f worst_change=%.2f worst_elsewhere=%.2f budget=%.2f "
	             "check=ok\n",
	             options.subject.c_str (), change.name, options.rate, options.block,
	             (frames / block - 1) / every, percentile (all, 0.5), percentile (nearChange, 0.9),
	             static_cast<double> (worst * block) / options.rate,
	             *std::max_element (nearChange.begin (), nearChange.end ()),
	             *std::max_element (elsewhere.begin (), elsewhere.end ()),
	             1e6 * static_cast<double> (block) / options.rate);
	return 0;
}

// One subject at one block size: set up, settle on silence, then the timed span over the whole
// signal, nothing but the subject's process calls inside it; then the signal once more with each
// call timed on its own (the clock read around every call would weigh on the span's figure).
int runOne (const Options& options)
{
	// Declared before subject, so the subject is destroyed first and only then is its settings
	// folder removed.
	const Scratch scratch;
	if (scratch.path.empty ())
		return 2;
	std::string error;
	auto subject = makeSubject (options.subject, options.rate, options.block, options.bundle,
	                            scratch.path, error);
	if (!subject)
	{
		std::fprintf (stderr, "%s: %s\n", options.subject.c_str (), error.c_str ());
		return 2;
	}
	// Prints the control settings and exits without timing anything.
	if (options.describe)
	{
		for (const auto& line : subject->describe ())
			std::printf ("%s\n", line.c_str ());
		return 0;
	}

	// The heap is read after settling and before the test signal is made, so the signal's buffers
	// are not counted as the instance's.
	settleOnSilence (*subject, options.block, options.rate);
	// Instantiated, activated and set up: what the instance holds.
	const double heapKiB =
	    (static_cast<double> (heapInUse ()) - static_cast<double> (subject->heapBefore)) / 1024.0;
	// The change run makes its own signal and pacing; none of the figures below are produced for
	// it.
	if (!options.change.empty ())
		return runChange (options, *subject);

	// Whole blocks only: a short last block makes guitarix reconfigure inside the timed span.
	StereoSignal input = makeGuitarSignal (options.rate, options.seconds);
	const size_t block = static_cast<size_t> (options.block);
	const size_t frames = input.left.size () / block * block;
	// Happens when seconds × rate is below one block.
	if (frames == 0)
	{
		std::fprintf (stderr, "the signal is shorter than one block\n");
		return 2;
	}
	// Trimmed so that verify compares input and output of the same length.
	input.left.resize (frames);
	input.right.resize (frames);
	StereoSignal output;
	output.left.assign (frames, 0.0f);
	output.right.assign (frames, 0.0f);
	const int channels = subject->channels ();
	// Counted after setup and settling, so threads the subject started are included.
	const int threads = threadCount ();

	// Both clocks frame only the process calls: thread time is this thread's own, process time
	// adds whatever the subject's other threads did over the same span.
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
	// Read before settle: anything still queued was scheduled during the timed span, which makes
	// the check fail.
	bool workInside = subject->workPending ();
	subject->settle ();

	// The second pass goes on from the state the first one left; its output lands in a throwaway
	// sink, so verify sees only the first pass's output.
	std::vector<double> blocks;
	blocks.reserve (frames / block);
	{
		std::vector<float> sink[2] = {std::vector<float> (block), std::vector<float> (block)};
		float* out[2] = {sink[0].data (), sink[1].data ()};
		for (size_t pos = 0; pos < frames; pos += block)
		{
			const float* in[2] = {input.left.data () + pos, input.right.data () + pos};
			const double start = clockSeconds (CLOCK_THREAD_CPUTIME_ID);
			subject->process (in, out, options.block);
			blocks.push_back (1e6 * (clockSeconds (CLOCK_THREAD_CPUTIME_ID) - start));
		}
		// ORed, so work queued in either pass counts.
		workInside |= subject->workPending ();
		subject->settle ();
	}

	// A verify failure takes precedence; the pending-work message is used only when verify found
	// nothing.
	std::string problem = subject->verify (input, output);
	if (problem.empty () && workInside)
		problem = "work was scheduled inside the timed span";
	double peak = 0.0;
	// Only the channels the subject produces: a mono subject is measured on its left channel
	// alone.
	for (int c = 0; c < channels; ++c)
		for (const float v : c == 0 ? output.left : output.right)
			peak = std::max (peak, static_cast<double> (std::abs (v)));

	// Figures are divided by this to give CPU seconds per audio second: 20 s at 48000 Hz with
	// block 256 give 960000 frames, exactly 20 s.
	const double audio = static_cast<double> (frames) / options.rate;
	const auto worst = std::max_element (blocks.begin (), blocks.end ());
	const double worstAt =
	    static_cast<double> (static_cast<size_t> (worst - blocks.begin ()) * block) / options.rate;
	// key=value words with no spaces inside a value, as parseResult expects. The line is printed
	// even when the check failed, with check=failed.
	std::printf (
	    "RESULT subject=%s block=%d channels=%d audio=%g thread=%.6f process=%.6f "
	    "threads=%d peak=%.3f block_median=%.3f block_p999=%.3f block_worst=%.3f worst_at=%.3f "
	    "heap_kib=%.1f check=%s\n",
	    options.subject.c_str (), options.block, channels, audio, (thread1 - thread0) / audio,
	    (process1 - process0) / audio, threads, peak, percentile (blocks, 0.5),
	    percentile (blocks, 0.999), *worst, worstAt, heapKiB, problem.empty () ? "ok" : "failed");
	if (!problem.empty ())
	{
		std::fprintf (stderr, "%s at block %d: %s\n", options.subject.c_str (), options.block,
		              problem.c_str ());
		// Exit 1 means the run measured but failed its check; setup problems return 2.
		return 1;
	}
	return 0;
}

// A run takes seconds; one that has not ended by then hangs (a peer's worker thread was seen to)
// and is stopped, so that one stuck run does not hold up the rest.
constexpr int kChildTimeoutSeconds = 300;

// Runs this program again with `args`; what it prints comes back (peers print freely on both
// streams, so the driver shows it only when a run fails).
bool spawnSelf (const std::vector<std::string>& args, std::string& output, int& status)
{
	std::vector<char*> argv;
	// Static, so the link is read only once; /proc/self/exe names the binary that is running.
	static std::string self = std::filesystem::read_symlink ("/proc/self/exe");
	argv.push_back (self.data ());
	// argv needs non-const char*, and the copies keep those strings alive until posix_spawn has
	// used them.
	std::vector<std::string> copies = args;
	for (auto& a : copies)
		argv.push_back (a.data ());
	argv.push_back (nullptr);

	int pipeEnds[2];
	if (pipe (pipeEnds) != 0)
		return false;
	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init (&actions);
	// Both of the child's output streams go into the one pipe, so its output arrives in the order
	// it was written.
	posix_spawn_file_actions_adddup2 (&actions, pipeEnds[1], STDOUT_FILENO);
	posix_spawn_file_actions_adddup2 (&actions, pipeEnds[1], STDERR_FILENO);
	// The child does not need the read end; only the parent keeps it.
	posix_spawn_file_actions_addclose (&actions, pipeEnds[0]);
	pid_t pid = 0;
	const int spawned = posix_spawn (&pid, self.c_str (), &actions, nullptr, argv.data (), environ);
	posix_spawn_file_actions_destroy (&actions);
	// The parent must close its write end, or read would never report end of file, and only the
	// timeout would end the loop.
	close (pipeEnds[1]);
	if (spawned != 0)
	{
		close (pipeEnds[0]);
		return false;
	}
	// One deadline for the whole run, not for each read.
	const double deadline = clockSeconds (CLOCK_MONOTONIC) + kChildTimeoutSeconds;
	bool timedOut = false;
	char buffer[4096];
	for (;;)
	{
		const double left = deadline - clockSeconds (CLOCK_MONOTONIC);
		pollfd readable {pipeEnds[0], POLLIN, 0};
		// Adding 1 ms keeps the truncation to whole milliseconds from giving 0 before the
		// deadline; once no time is left, ready is set to 0 and the run counts as timed out.
		const int ready =
		    left > 0.0 ? poll (&readable, 1, static_cast<int> (1000.0 * left) + 1) : 0;
		if (ready < 0 && errno == EINTR)
			continue;
		if (ready == 0)
		{
			timedOut = true;
			break;
		}
		// 0 means all writers have closed (the child ended); an error ends the loop as well.
		const ssize_t got = read (pipeEnds[0], buffer, sizeof buffer);
		if (got <= 0)
			break;
		output.append (buffer, static_cast<size_t> (got));
	}
	if (timedOut)
	{
		// SIGKILL cannot be caught, so the waitpid below reaps the child in every case.
		kill (pid, SIGKILL);
		output += "\n(stopped after " + std::to_string (kChildTimeoutSeconds) + " s)\n";
	}
	close (pipeEnds[0]);
	// After a kill, status reports a signal rather than an exit, so runChild prints −1 as the exit
	// status.
	waitpid (pid, &status, 0);
	// True even after a timeout; only a failing pipe or spawn gives false.
	return true;
}

// Fields from all RESULT lines end up in one map, and a later line overwrites a repeated key.
// Words without '=' are skipped.
std::map<std::string, std::string> parseResult (const std::string& output)
{
	std::map<std::string, std::string> fields;
	std::stringstream lines (output);
	std::string line;
	while (std::getline (lines, line))
	{
		if (line.rfind ("RESULT ", 0) != 0)
			continue;
		// 7 is the length of the "RESULT " prefix.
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

// Averages the two middle values for an even count: {1, 2, 3, 10} gives 2.5, where percentile (v,
// 0.5) would give 3. Needs a non-empty v; every Samples and Worst entry receives a value as soon
// as it is created.
double median (std::vector<double> v)
{
	std::sort (v.begin (), v.end ());
	const size_t n = v.size ();
	return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

// Needs a non-empty v too.
double minimum (const std::vector<double>& v) { return *std::min_element (v.begin (), v.end ()); }

// One value per round that passed its check; each row is the figures that come from a single
// child.
struct Samples
{
	std::vector<double> thread;
	std::vector<double> process;
	std::vector<double> blockMedian; // us, per round
	std::vector<double> blockWorst;
	std::vector<double> blockP999;
	std::vector<double> worstOverMedian;
	std::vector<double> heapKiB;
	// The count from the latest run, not a median.
	int threads = 0;
};

// Runs one child and hands back its RESULT fields; empty (and counted) when it failed.
std::map<std::string, std::string> runChild (const std::vector<std::string>& args,
                                             const std::string& what, int& failures)
{
	std::string output;
	int status = 0;
	// When spawning fails, fields is empty and status stays 0; the missing check field still marks
	// the run as failed.
	auto fields = spawnSelf (args, output, status) ? parseResult (output)
	                                               : std::map<std::string, std::string> {};
	if (status != 0 || fields["check"] != "ok")
	{
		std::fprintf (stderr, "\n%s failed (exit status %d):\n%s\n", what.c_str (),
		              WIFEXITED (status) ? WEXITSTATUS (status) : -1, output.c_str ());
		++failures;
		return {};
	}
	return fields;
}

double number (std::map<std::string, std::string>& fields, const char* key)
{
	// A missing key reads as 0: operator[] inserts an empty string.
	return std::atof (fields[key].c_str ());
}

void printTables (const Options& options,
                  const std::map<std::pair<std::string, int>, Samples>& results)
{
	std::printf (
	    "CPU seconds per audio second: %d s of stereo %d Hz guitar-like signal, %d rounds, "
	    "a fresh process each.\n"
	    "\"thread\" is the thread CPU time of the process/run calls; \"all threads\" the "
	    "whole process over the same span.\n\n",
	    options.seconds, kRate, options.rounds);
	// Rows follow the order of --subjects and --blocks; a pair whose every run failed has no entry
	// and is skipped.
	std::printf ("%-20s %6s %9s %9s %13s %13s %8s\n", "subject", "block", "min", "median",
	             "all thr. min", "all thr. med", "threads");
	for (const auto& subject : options.subjects)
		for (const int block : options.blocks)
		{
			const auto found = results.find ({subject, block});
			if (found == results.end ())
				continue;
			const Samples& s = found->second;
			std::printf ("%-20s %6d %9.4f %9.4f %13.4f %13.4f %8d\n", subject.c_str (), block,
			             minimum (s.thread), median (s.thread), minimum (s.process),
			             median (s.process), s.threads);
		}

	// Ours over each peer: above 1 we are slower.
	const std::pair<const char*, const char*> pairs[] = {{"ferrowind", "gx-stereo"},
	                                                     {"ferrowind", "gx-mono"},
	                                                     {"ferrowind", "zeroconvolv"},
	                                                     {"ferrowind-mono", "gx-mono"},
	                                                     {"ferrowind-spec", "gx-stereo"},
	                                                     {"ferrowind-spec-mono", "gx-mono"},
	                                                     {"ferrowind", "ferrowind-spec"},
	                                                     {"ferrowind-default", "gx-stereo"},
	                                                     {"ferrowind-default-mono", "gx-mono"},
	                                                     {"ferrowind-lv2", "gx-stereo"},
	                                                     {"ferrowind-lv2", "ferrowind"}};
	// A pair shows up only when both subjects were run at a block; pairs with names outside
	// --subjects are left out. Example: 0.020 against 0.010 CPU s per audio s prints 2.00.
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
			std::printf ("%-19s / %-15s%s\n", ours, peer, line.c_str ());
	}

	std::printf ("\nSingle process/run calls, thread CPU time in us (the signal once more, each "
	             "call timed); per round the median, the 99.9th percentile and the worst block, "
	             "then the median over the rounds. Budget: the block's duration at %d Hz.\n\n",
	             kRate);
	std::printf ("%-20s %6s %9s %12s %12s %12s %13s\n", "subject", "block", "budget", "median blk",
	             "99.9% blk", "worst blk", "worst/median");
	for (const auto& subject : options.subjects)
		for (const int block : options.blocks)
		{
			const auto found = results.find ({subject, block});
			if (found == results.end ())
				continue;
			const Samples& s = found->second;
			// The budget is the block's duration: 256 frames at 48000 Hz give 5333.3 us.
			std::printf ("%-20s %6d %9.1f %12.2f %12.2f %12.2f %13.2f\n", subject.c_str (), block,
			             1e6 * block / kRate, median (s.blockMedian), median (s.blockP999),
			             median (s.blockWorst), median (s.worstOverMedian));
		}

	// Only the last block in the --blocks list is used, so the heap table has one row per subject.
	std::printf ("\nHeap per instance (KiB): in use after instantiate, activate and 0.1 s of "
	             "silence, less in use before instantiating (mallinfo2 uordblks + hblkhd; the "
	             "plug-in code and the LV2 world already loaded), at block %d:\n",
	             options.blocks.back ());
	for (const auto& subject : options.subjects)
	{
		const auto found = results.find ({subject, options.blocks.back ()});
		if (found != results.end ())
			std::printf ("%-20s %10.1f\n", subject.c_str (), median (found->second.heapKiB));
	}
}

int drive (const Options& options)
{
	std::map<std::pair<std::string, int>, Samples> results;
	int failures = 0;
	const size_t count = options.subjects.size ();
	for (int round = 0; round < options.rounds; ++round)
	{
		// The \r keeps the progress on a single stderr line; stdout keeps the tables apart from
		// it.
		std::fprintf (stderr, "\rround %d of %d", round + 1, options.rounds);
		std::fflush (stderr);
		for (const int block : options.blocks)
		{
			// Each round starts with the next subject, so none is always first after a pause.
			for (size_t k = 0; k < count; ++k)
			{
				// The start is rotated by the round: with subjects a, b, c, round 1 runs b, c, a.
				const std::string& subject =
				    options.subjects[(k + static_cast<size_t> (round)) % count];
				auto fields =
				    runChild ({"--subject", subject, "--block", std::to_string (block), "--seconds",
				               std::to_string (options.seconds), "--plugin", options.bundle},
				              subject + " at block " + std::to_string (block), failures);
				if (fields.empty ())
					continue;
				// The entry is made only once a run has passed its check, so it never stays empty.
				Samples& s = results[{subject, block}];
				s.thread.push_back (number (fields, "thread"));
				s.process.push_back (number (fields, "process"));
				s.blockMedian.push_back (number (fields, "block_median"));
				s.blockWorst.push_back (number (fields, "block_worst"));
				s.blockP999.push_back (number (fields, "block_p999"));
				// The ratio is taken within each round and only then reduced to a median.
				s.worstOverMedian.push_back (s.blockWorst.back () / s.blockMedian.back ());
				s.heapKiB.push_back (number (fields, "heap_kib"));
				s.threads = std::atoi (fields["threads"].c_str ());
			}
		}
	}
	// With --rounds 0 the loop runs no round and no table is printed.
	if (options.rounds > 0)
	{
		std::fprintf (stderr, "\n");
		printTables (options, results);
	}

	if (options.changeRounds > 0)
	{
		struct Worst
		{
			std::vector<double> median, nearP90, change, elsewhere;
			double budget = 0;
		};
		// The table is printed in the order of the map, sorted by subject, then rate, then change
		// name, not in the order of kChanges.
		std::map<std::tuple<std::string, int, std::string>, Worst> changes;
		// Every change run uses 64 frames, whatever --blocks holds.
		constexpr int kChangeBlock = 64;
		for (int round = 0; round < options.changeRounds; ++round)
		{
			std::fprintf (stderr, "\rchanges, round %d of %d", round + 1, options.changeRounds);
			std::fflush (stderr);
			for (const auto& subject : options.changeSubjects)
				for (const int rate : {48000, 96000})
					for (const auto& change : kChanges)
					{
						auto fields = runChild (
						    {"--subject", subject, "--block", std::to_string (kChangeBlock),
						     "--rate", std::to_string (rate), "--change", change.name, "--seconds",
						     std::to_string (options.changeSeconds), "--plugin", options.bundle},
						    subject + " " + change.name + " changes at " + std::to_string (rate),
						    failures);
						if (fields.empty ())
							continue;
						Worst& w = changes[{subject, rate, change.name}];
						w.median.push_back (number (fields, "median"));
						w.nearP90.push_back (number (fields, "near_p90"));
						w.change.push_back (number (fields, "worst_change"));
						w.elsewhere.push_back (number (fields, "worst_elsewhere"));
						// The same for every round of one key, so keeping the last one is enough.
						w.budget = number (fields, "budget");
					}
		}
		std::fprintf (stderr, "\n");
		std::printf ("\nSingle blocks of %d frames around changes (stereo, guitar signal, the "
		             "change toggled every 0.5 s for %d s), thread CPU time in us, the median over "
		             "%d rounds; \"near\": the blocks within 50 ms after a change, their 90th "
		             "percentile (what the change's work costs a block) and the worst.\n\n",
		             kChangeBlock, options.changeSeconds, options.changeRounds);
		std::printf ("%-16s %6s %-12s %9s %9s %10s %10s %11s %12s %12s\n", "subject", "rate",
		             "change", "median", "p90 near", "worst near", "worst else", "budget",
		             "p90/budget", "near/budget");
		for (const auto& [key, w] : changes)
		{
			const auto& [subject, rate, change] = key;
			// A ratio of 1 means a block used its whole real-time budget: a p90 of 400 us against
			// 1333.3 us gives 0.30.
			std::printf ("%-16s %6d %-12s %9.1f %9.1f %10.1f %10.1f %11.1f %12.2f %12.2f\n",
			             subject.c_str (), rate, change.c_str (), median (w.median),
			             median (w.nearP90), median (w.change), median (w.elsewhere), w.budget,
			             median (w.nearP90) / w.budget, median (w.change) / w.budget);
		}
	}
	if (failures)
		std::printf ("\n%d run(s) failed; see above.\n", failures);
	// Exits 1 when any run failed, even though the tables were printed from the runs that passed.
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
	// Without --subject this process drives the children; with it, it is one such child.
	return options.subject.empty () ? drive (options) : runOne (options);
}
