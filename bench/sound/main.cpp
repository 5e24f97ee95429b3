// ferrowind-sound-report: the figures of the sound tests for both modes of our module beside
// guitarix's mono amplifier and cabinet, as a Markdown table for the README's "How it sounds";
// besides them the latency (reported, and measured against "as specified"), the tone against
// "as specified" on the demo DI and the small-signal response at every rate against 44.1 kHz.
//
// Usage: ferrowind-sound-report [--no-peer]
// Qualities: "as specified" is realtime processing with that choice in a settings file of its own;
// "anti-aliased" is offline processing, which always uses it.

#include "bench/sound/CGuitarixSubject.h"
#include "tests/sound/OurSubject.h"
#include "tools/demo/CDemoSynth.h"

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <cstdlib>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace Ferrowind;
using namespace Ferrowind::Sound;

// Presets are selected through one normalized control, so preset n is n / 12; kHighGain is preset
// 10.
constexpr const char* kPresets = "Factory Presets";
constexpr double kHighGain = 10.0 / 12.0;

// peer marks the guitarix column. For it, rows drop presets, skip controls without a mapped port
// and print "n/a" where a figure of ours is the reference.
struct Subject
{
	const char* name;
	SubjectFactory make;
	bool peer;
};

// The text is truncated at 63 characters, which is ample for one number.
std::string format (const char* fmt, double v)
{
	char text[64];
	std::snprintf (text, sizeof text, fmt, v);
	return text;
}

// Values are joined with " / ": {-80, -75.4, -90} gives "-80 / -75 / -90".
std::string joined (const std::vector<double>& values, const char* fmt = "%.0f")
{
	std::string s;
	for (double v : values)
		s += (s.empty () ? "" : " / ") + format (fmt, v);
	return s;
}

// Worst and best of a group of figures.
std::string range (std::vector<double> values)
{
	// The values are sorted ascending and the highest, the worst, comes first: {-85, -70} gives
	// "-70 to -85 dB". A single value, or values that are all equal, give one figure.
	if (values.empty ())
		return "n/a";
	std::sort (values.begin (), values.end ());
	if (values.size () == 1 || values.front () == values.back ())
		return format ("%.0f dB", values.back ());
	return format ("%.0f", values.back ()) + " to " + format ("%.0f dB", values.front ());
}

// The table's own stream: the peers chatter on stdout and stderr, which are silenced.
FILE* g_pTable = stdout;

// Each row is flushed at once, so rows appear as they finish during a long run.
void row (const std::string& what, const std::vector<std::string>& cells)
{
	std::string line = "| " + what + " |";
	for (const auto& c : cells)
		line += " " + c + " |";
	std::fprintf (g_pTable, "%s\n", line.c_str ());
	std::fflush (g_pTable);
}

void silenceOthers ()
{
	// Duplicating descriptor 1 before dup2 points it at /dev/null keeps the table on the real
	// stdout; doing it the other way round would send the table to /dev/null. If either call
	// fails, nothing is silenced and the table stays on stdout.
	FILE* table = ::fdopen (::dup (1), "w");
	const int null = ::open ("/dev/null", O_WRONLY);
	if (!table || null < 0)
		return;
	g_pTable = table;
	::dup2 (null, 1);
	::dup2 (null, 2);
	::close (null);
}

using PerSubject =
    std::function<std::vector<std::string> (const std::function<std::string (const Subject&)>&)>;

// Only presets 0, 1, 5 and 10 have names; any other number prints as "preset N".
std::string presetName (int preset)
{
	static const char* const names[] = {"default", "KX Left Guitar J", "NW Left Electric Guitar M",
	                                    "OKV Center Electric Guitar F"};
	switch (preset)
	{
		case 0: return names[0];
		case 1: return names[1];
		case 5: return names[2];
		case 10: return names[3];
		default: return "preset " + std::to_string (preset);
	}
}

Settings presetSettings (int preset)
{
	// Preset 0 leaves the subject at its defaults; otherwise preset 5 becomes 5 / 12, about 0.417.
	return preset == 0 ? Settings {} : Settings {{kPresets, preset / 12.0}};
}

// Reported latency, and the delay measured against "as specified": the first subject, which
// reports its delay exactly.
void latencyRows (const std::vector<Subject>& subjects, const PerSubject& perSubject)
{
	const int rates[] = {44100, 48000, 96000};
	row ("reported latency in samples, Cab Sw off / on, at 44.1 / 48 / 96 kHz",
	     perSubject ([&] (const Subject& s) {
		     std::string cell;
		     for (const int rate : rates)
		     {
			     cell += cell.empty () ? "" : ", ";
			     for (const double cabSw : {0.0, 1.0})
			     {
				     // A negative latency prints as "n/a". Each rate adds "off / on", and rates
				     // are separated by commas.
				     const int latency = reportedLatency (s.make, {{"Cab Sw", cabSw}}, rate);
				     cell += (cabSw > 0 ? " / " : "") +
				             (latency < 0 ? std::string ("n/a") : std::to_string (latency));
			     }
		     }
		     return cell;
	     }));
	row ("measured delay in samples (cross-correlation of a plucked note with as specified's, "
	     "plus as specified's latency), Cab Sw off / on, at 44.1 / 48 / 96 kHz",
	     perSubject ([&] (const Subject& s) -> std::string {
		     // The peer has no delay to compare. The first subject is found by address and is not
		     // compared with itself.
		     if (s.peer)
			     return "n/a";
		     if (&s == &subjects.front ())
			     return "the reference";
		     std::string cell;
		     for (const int rate : rates)
		     {
			     cell += cell.empty () ? "" : ", ";
			     for (const double cabSw : {0.0, 1.0})
				     cell += (cabSw > 0 ? " / " : "") +
				             format ("%.1f", measuredDelay (s.make, subjects.front ().make,
				                                            {{"Cab Sw", cabSw}}, rate));
		     }
		     return cell;
	     }));
}

// The demo's guitar DI at each rate against "as specified".
void toneRows (const std::vector<Subject>& subjects, const PerSubject& perSubject)
{
	const int rates[] = {44100, 96000};
	// The DI is rendered once per rate; demo[r] pairs with rates[r] for the reference and for
	// every subject.
	std::vector<Signal> demo;
	for (const int rate : rates)
		demo.push_back (Demo::CDemoSynth (rate).render (Demo::guitarScore (), 0.5));
	for (const int preset : {0, 1, 5, 10})
	{
		// The reference levels are computed once per preset and reused for every column.
		std::vector<std::vector<double>> reference;
		for (size_t r = 0; r < std::size (rates); ++r)
			reference.push_back (responseLevels (subjects.front ().make, presetSettings (preset),
			                                     rates[r], demo[r], 10000.0));
		row ("tone against as specified, demo guitar DI, " + presetName (preset) +
		         ": largest third-octave difference 40 Hz to 10 kHz at 44.1 / 96 kHz",
		     perSubject ([&] (const Subject& s) -> std::string {
			     if (s.peer)
				     return "n/a";
			     if (&s == &subjects.front ())
				     return "the reference";
			     std::vector<double> db;
			     for (size_t r = 0; r < std::size (rates); ++r)
				     db.push_back (
				         worstDifferenceDb (responseLevels (s.make, presetSettings (preset),
				                                            rates[r], demo[r], 10000.0),
				                            reference[r]));
			     // Two differences, one per rate, printed to two decimals.
			     return joined (db, "%.2f") + " dB";
		     }));
	}
}

// A quiet sweep, where the amp is nearly linear, at every rate against 44.1 kHz.
void sameSoundRows (const std::vector<Subject>& subjects, const PerSubject& perSubject)
{
	// Each of these rates is compared with the 44.1 kHz result of the same subject.
	const double rates[] = {48000, 88200, 96000, 192000};
	const auto sweep = [] (double rate) {
		// 0.2 s of silence, then a 4 s sweep at amplitude 0.01 (-40 dBFS), then 0.1 s of silence.
		// At 48 kHz that is 9600 leading and 4800 trailing zeros.
		Signal in (static_cast<size_t> (0.2 * rate), 0.0f);
		const Signal s = logSweep (rate, 4.0, 0.01);
		in.insert (in.end (), s.begin (), s.end ());
		in.resize (in.size () + static_cast<size_t> (0.1 * rate), 0.0f);
		return in;
	};
	constexpr double kTopHz = 12700.0; // the band centred there ends at 14.3 kHz
	for (const int preset : {0, 5, 10})
		row ("same sound at every rate, -40 dBFS log sweep, " + presetName (preset) +
		         ": largest third-octave difference 40 Hz to 12.7 kHz from 44.1 kHz at "
		         "48 / 88.2 / 96 / 192 kHz",
		     perSubject ([&] (const Subject& s) -> std::string {
			     // The peer has no presets: its defaults stand for every row.
			     const Settings settings = s.peer ? Settings {} : presetSettings (preset);
			     // The baseline comes from the same subject and settings, so each row compares a
			     // subject only with itself.
			     const auto base = responseLevels (s.make, settings, 44100, sweep (44100), kTopHz);
			     std::vector<double> db;
			     for (const double rate : rates)
				     db.push_back (worstDifferenceDb (
				         responseLevels (s.make, settings, rate, sweep (rate), kTopHz), base));
			     return joined (db, "%.2f") + " dB";
		     }));
}

} // namespace

int main (int argc, char** argv)
{
	// --no-peer is the only flag; anything else prints the usage and exits with 2.
	bool peer = true;
	for (int i = 1; i < argc; ++i)
	{
		if (std::string (argv[i]) == "--no-peer")
			peer = false;
		else
		{
			std::fprintf (stderr, "usage: ferrowind-sound-report [--no-peer]\n");
			return 2;
		}
	}
	std::vector<Subject> subjects = {
	    {"Ferrowind, as specified", ourSubjects (FERROWIND_BUNDLE_PATH, Quality::AsSpecified),
	     false},
	    {"Ferrowind, anti-aliased", ourSubjects (FERROWIND_BUNDLE_PATH, Quality::AntiAliased),
	     false},
	};
	if (peer)
		subjects.push_back ({"guitarix (gx_amp, gx_cabinet)", Bench::guitarixSubjects (), true});
	// A trial instance at 48 kHz, block 256, confirms that the bundle loads before any table is
	// printed; the instance is discarded.
	if (!subjects[0].make (48000, 256))
	{
		std::fprintf (stderr, "cannot load %s\n", FERROWIND_BUNDLE_PATH);
		return 1;
	}
	// The peer is the last entry, so pop_back removes exactly its column.
	if (peer && !subjects.back ().make (48000, 256))
	{
		std::fprintf (stderr, "guitarix-lv2 not found: figures of ours only\n");
		subjects.pop_back ();
	}

	// Silencing happens after the load checks, so their messages still reach stderr.
	silenceOthers ();
	std::string header = "| what |", rule = "|---|";
	for (const auto& s : subjects)
	{
		header += std::string (" ") + s.name + " |";
		rule += "---|";
	}
	std::fprintf (g_pTable,
	              "Mono; sines, plucks and control sweeps at -12 dBFS; figures in dB unless "
	              "marked.\n\n%s\n%s\n",
	              header.c_str (), rule.c_str ());

	// One cell per subject, in the same order as the header columns.
	const auto perSubject = [&] (const std::function<std::string (const Subject&)>& cell) {
		std::vector<std::string> cells;
		for (const auto& s : subjects)
			cells.push_back (cell (s));
		return cells;
	};
	// A control counts as known to the peer when the port map has a row for it.
	const auto peerHas = [] (const std::string& control) {
		return !Bench::guitarixPort (control).empty ();
	};

	for (bool highGain : {false, true})
		for (int rate : {44100, 48000, 96000})
		{
			const std::string what =
			    std::string ("aliasing, ") +
			    (highGain ? "highest-gain preset (guitarix: Drive at maximum)" : "default preset") +
			    ", 997 / 2500 / 5000 Hz at " + std::to_string (rate) + " Hz";
			row (what, perSubject ([&] (const Subject& s) {
				     Settings settings;
				     // The peer has no presets, so its high-gain case holds Gain, mapped to Drive,
				     // at maximum.
				     if (highGain)
					     settings =
					         s.peer ? Settings {{"Gain", 1.0}} : Settings {{kPresets, kHighGain}};
				     std::vector<double> db;
				     for (double hz : {997.0, 2500.0, 5000.0})
					     db.push_back (aliasingDb (s.make, settings, rate, hz));
				     return joined (db);
			     }));
		}

	latencyRows (subjects, perSubject);

	struct Move
	{
		const char* control;
		double from, to;
	};
	struct SwitchGroup
	{
		const char* what;
		std::vector<Move> moves;
		Settings settings;
	};
	// Cab at 8 / 11 is the base for the microphone group; the peer always runs with empty
	// settings.
	const Settings recorded {{"Cab", 8.0 / 11.0}};
	const SwitchGroup groups[] = {
	    {"factory preset changed (default to highest gain, back to a mild one)",
	     {{kPresets, 0.0, kHighGain}, {kPresets, kHighGain, 3.0 / 12.0}},
	     {}},
	    {"factory preset changed (default to 9, without cabinet; highest gain to default)",
	     {{kPresets, 0.0, 9.0 / 12.0}, {kPresets, kHighGain, 0.0}},
	     {}},
	    {"Cab changed (guitarix: gx_cabinet c_model 0 to 8)", {{"Cab", 0.0, 8.0 / 11.0}}, {}},
	    {"microphone, distance, position, environment, session changed",
	     {{"Microphone", 0.0, 1.0 / 3.0},
	      {"MicDistance", 0.0, 1.0},
	      {"MicPosition", 0.0, 0.5},
	      {"MicEnvironment", 0.0, 1.0},
	      {"Session", 0.0, 1.0}},
	     recorded},
	    {"Cab Sw on and off", {{"Cab Sw", 0.0, 1.0}, {"Cab Sw", 1.0, 0.0}}, {}},
	    {"TSModel, GSModel changed (guitarix: t_model 0 to 5, model 0 to 2)",
	     {{"TSModel", 0.0, 5.0 / 14.0}, {"GSModel", 0.0, 2.0 / 6.0}},
	     {}},
	    {"GuitarType, VintMod Sw", {{"GuitarType", 0.0, 1.0}, {"VintMod Sw", 0.0, 1.0}}, {}},
	    {"Gain jump 0.5 to 1.0 (guitarix: Drive)", {{"Gain", 0.5, 1.0}}, {}},
	    {"Bypass on, and off again after the amp has played",
	     {{"Bypass", 0.0, 1.0}, {"Bypass", 1.0, 0.0}},
	     {}},
	};
	const std::vector<size_t> instants (std::begin (kSwitchInstants), std::end (kSwitchInstants));
	for (const auto& g : groups)
	{
		row (std::string (g.what) +
		         ": excess; slowest settling; loudest, sine / pluck, worst of three instants",
		     perSubject ([&] (const Subject& s) -> std::string {
			     // worst[0] collects sine figures and worst[1] pluck figures, each the maximum
			     // over moves and instants.
			     Transient worst[2];
			     int measured = 0;
			     for (const auto& m : g.moves)
			     {
				     const std::string control = m.control;
				     // Moves on controls the peer lacks are skipped; if none is left, the cell
				     // reads "n/a".
				     if (s.peer && !peerHas (control))
					     continue;
				     // For the peer, Cab moves from 0 to 8 / 18, which set scales onto c_model's
				     // 0..18 range as 8.
				     const bool cab = s.peer && control == "Cab";
				     const double a = cab ? 0.0 : m.from;
				     const double b = cab ? 8.0 / 18.0 : m.to;
				     // Bypass ends after the amp has played, as in a session.
				     const bool returning = control == "Bypass" && b < a;
				     for (int k = 0; k < 2; ++k)
					     for (const Transient& t : switchFigures (
					              s.make, s.peer ? Settings {} : g.settings, control, a, b,
					              returning, k ? Source::Pluck : Source::Sine, instants))
					     {
						     worst[k].excessDb = std::max (worst[k].excessDb, t.excessDb);
						     worst[k].settleMs = std::max (worst[k].settleMs, t.settleMs);
						     worst[k].overshootDb = std::max (worst[k].overshootDb, t.overshootDb);
					     }
				     ++measured;
			     }
			     if (measured == 0)
				     return "n/a";
			     // Each pair reads sine / pluck: excess, then settling time, then signed
			     // overshoot.
			     return format ("%.0f", worst[0].excessDb) + " / " +
			            format ("%.0f dB", worst[1].excessDb) + "; " +
			            format ("%.0f", worst[0].settleMs) + " / " +
			            format ("%.0f ms", worst[1].settleMs) + "; " +
			            format ("%+.1f", worst[0].overshootDb) + " / " +
			            format ("%+.1f dB", worst[1].overshootDb);
		     }));
	}

	// Sweeps: the worst figure of each group, and where it misses -60 dB, what a perfectly
	// continuous sweep of the same sound gives (a push through zero drive changes the sound
	// itself faster than that).
	struct SweepGroup
	{
		const char* what;
		std::vector<const char*> controls;
	};
	const SweepGroup sweepGroups[] = {
	    {"knobs: Gain, Bass, Mids, Treble, SlopeShift",
	     {"Gain", "Bass", "Mids", "Treble", "SlopeShift"}},
	    {"gains before the valves: OverDrive, Push 1, Push 2, Push 3, PA Push",
	     {"OverDrive", "Push 1", "Push 2", "Push 3", "PA Push"}},
	};
	for (const auto& group : sweepGroups)
		for (bool highGain : {false, true})
			for (int block : {64, 512})
			{
				const std::string what = std::string ("sweep 0.1 to 0.9 in 1 s, ") + group.what +
				                         ", " + (highGain ? "highest-gain" : "default") +
				                         " preset, block " + std::to_string (block) +
				                         ": worst off-harmonic energy";
				row (what, perSubject ([&] (const Subject& s) -> std::string {
					     Settings settings;
					     if (highGain)
						     settings = s.peer ? Settings {{"Gain", 1.0}}
						                       : Settings {{kPresets, kHighGain}};
					     // The worst figure starts from a -200 dB floor and keeps whichever
					     // control measured highest.
					     double worst = -200;
					     std::string worstControl;
					     for (const char* control : group.controls)
					     {
						     // At high gain the peer already holds Gain at maximum as its setting,
						     // so sweeping Gain is skipped as well.
						     if (s.peer && (!peerHas (control) ||
						                    (highGain && std::string (control) == "Gain")))
							     continue;
						     const double db = sweepDb (s.make, settings, control, block);
						     if (db > worst)
						     {
							     worst = db;
							     worstControl = control;
						     }
					     }
					     if (worstControl.empty ())
						     return "n/a";
					     std::string cell = format ("%.0f dB", worst) + " (" + worstControl;
					     // The continuous-sweep figure is added only when the worst figure is
					     // above -60 dB.
					     if (worst > -60)
						     cell +=
						         "; continuous: " +
						         format ("%.0f dB", idealSweepDb (s.make, settings, worstControl));
					     return cell + ")";
				     }));
			}
	row ("Volume, Trim automated, points every 32 samples in blocks of 512 (guitarix: MasterGain, "
	     "PreGain)",
	     perSubject ([&] (const Subject& s) {
		     std::vector<double> db;
		     for (const char* control : {"Volume", "Trim"})
			     db.push_back (sweepDb (s.make, {}, control, 512, 32));
		     return range (db);
	     }));
	// This row compares our two modes, so it needs both of them. Only the anti-aliased column gets
	// a figure, and the other columns stay empty.
	if (subjects.size () >= 2)
	{
		std::vector<std::string> cells (subjects.size (), "");
		for (bool highGain : {false, true})
		{
			const Settings settings = highGain ? Settings {{kPresets, kHighGain}} : Settings {};
			// The default-preset figure comes first and the highest-gain figure is appended after
			// a comma.
			cells[1] +=
			    (highGain ? ", " : "") +
			    format ("%.2f dB", toneDifferenceDb (subjects[0].make, subjects[1].make, settings));
		}
		row ("tone: largest difference of third-octave levels 40 Hz to 10 kHz from as specified, "
		     "guitar phrase, default / highest-gain preset",
		     cells);
	}
	toneRows (subjects, perSubject);
	sameSoundRows (subjects, perSubject);
	return 0;
}
