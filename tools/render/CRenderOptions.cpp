/*
 * Turns the tool's argument list into a CRenderOptions and rejects anything inconsistent by
 * throwing CRenderError with kExitUsage. Each option is either value-taking or a flag. A value
 * comes from "--name=value" or from the next argument. Words not starting with '-' are files, and
 * so is every word after "--". Once the loop ends, a help request returns at once. Query-only runs
 * may not name files, --out-dir or --save-state. A batch run needs at least one input, and a
 * single render needs exactly INPUT and OUTPUT.
 */
#include "tools/render/CRenderOptions.h"

#include "tools/render/CRenderError.h"
#include "tools/render/TextMatch.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace Ferrowind::Render {

namespace {

// Options that need a value; together with kFlagOptions this is also the list searched for a
// suggestion when an option is unknown.
const std::vector<std::string> kValueOptions = {"--plugin",     "--preset",  "--set",    "--state",
                                                "--save-state", "--block",   "--tail",   "--format",
                                                "--dump-state", "--out-dir", "--quality"};
const std::vector<std::string> kFlagOptions = {"--no-latency-trim",
                                               "--list-params",
                                               "--list-presets",
                                               "--info",
                                               "--quiet",
                                               "-q",
                                               "--help",
                                               "-h"};

// Marked noreturn so callers such as parseFormat can end on a fail call without a return
// statement.
[[noreturn]] void fail (const std::string& message) { throw CRenderError (kExitUsage, message); }

bool isOneOf (const std::string& name, const std::vector<std::string>& list)
{
	for (const auto& entry : list)
		if (entry == name)
			return true;
	return false;
}

// strtol sets `end` at the first unparsed character, so "512k" stops at 'k' and is rejected, as
// are an empty string, a range error (errno) and values outside 1..65536, such as "0".
int parseBlock (const std::string& text)
{
	char* end = nullptr;
	errno = 0;
	const long value = std::strtol (text.c_str (), &end, 10);
	if (text.empty () || *end != 0 || errno != 0 || value < 1 || value > 65536)
		fail ("--block " + text + ": expected a whole number of frames from 1 to 65536");
	return static_cast<int> (value);
}

// strtod accepts forms like "1.5" or "1e2" and also parses "inf" and "nan", which isfinite turns
// away; the allowed range is 0 to 3600 seconds inclusive.
double parseTail (const std::string& text)
{
	char* end = nullptr;
	errno = 0;
	const double value = std::strtod (text.c_str (), &end);
	if (text.empty () || *end != 0 || errno != 0 || !std::isfinite (value) || value < 0 ||
	    value > 3600)
		fail ("--tail " + text + ": expected seconds from 0 to 3600");
	return value;
}

// Only the exact strings "16", "24" and "float" are accepted; kKeep cannot be chosen here and
// stays only when --format is absent.
SampleFormat parseFormat (const std::string& text)
{
	if (text == "16")
		return SampleFormat::kPcm16;
	if (text == "24")
		return SampleFormat::kPcm24;
	if (text == "float")
		return SampleFormat::kFloat;
	fail ("--format " + text + ": expected 16, 24 or float");
}

// Splits at the first '=', so "Mix=a=b" gives title "Mix" and value "a=b". An empty title ("=5")
// is rejected, but an empty value ("Mix=") passes.
ParameterSetting parseSetting (const std::string& text)
{
	const auto equals = text.find ('=');
	if (equals == std::string::npos || equals == 0)
		fail ("--set " + text + ": expected TITLE=VALUE");
	return {text.substr (0, equals), text.substr (equals + 1)};
}

// An empty target counts as "not given yet". Because empty values are refused, a second occurrence
// of the option is always detected.
void setOnce (std::string& target, const std::string& name, const std::string& value)
{
	if (!target.empty ())
		fail (name + " given twice");
	if (value.empty ())
		fail (name + ": empty value");
	target = value;
}

} // namespace

const char* CRenderOptions::usage ()
{
	return "usage: ferrowind-render [options] INPUT OUTPUT\n"
	       "       ferrowind-render [options] --out-dir DIR INPUT...\n"
	       "  --plugin PATH        module to load (default: the one built beside the tool, then "
	       "~/.vst3)\n"
	       "  --preset NAME|INDEX  a factory preset, by exact name or index\n"
	       "  --set TITLE=VALUE    set a parameter by its title, VALUE as the parameter shows it;\n"
	       "                       repeatable, applied after --preset and --state\n"
	       "  --state FILE         load settings: a raw state chunk or a .vstpreset file\n"
	       "  --save-state FILE    write the final state: a .vstpreset file for a name ending\n"
	       "                       in .vstpreset, else the raw chunk\n"
	       "  --block N            block size (default 512)\n"
	       "  --tail SECONDS       extra output after the input ends (default: the plug-in's "
	       "tail)\n"
	       "  --no-latency-trim    keep the plug-in's reported latency at the start of the "
	       "output\n"
	       "  --format 16|24|float output sample format (default: the input's)\n"
	       "  --list-params        print the parameters as TSV\n"
	       "  --list-presets       print index and name of each factory preset (TSV)\n"
	       "  --info               print factory and class information\n"
	       "  --dump-state FILE    write the state of a fresh instance (after --preset/--set), as\n"
	       "                       --save-state does, and exit\n"
	       "  --quality as-specified|anti-aliased\n"
	       "                       store the sound quality the plug-in plays with (a choice of\n"
	       "                       the user's, for every instance, renders included) and exit\n"
	       "  -q, --quiet          no progress output\n"
	       "exit codes: 2 usage, 3 input or output file, 4 plug-in\n";
}

// --set collects every occurrence in order. --block, --tail and --format may repeat, with the last
// one winning, and string options go through setOnce.
CRenderOptions CRenderOptions::parse (int argc, const char* const* argv)
{
	CRenderOptions options;
	bool onlyFiles = false;
	for (int i = 1; i < argc; ++i)
	{
		std::string arg = argv[i];
		// An empty argument and a lone "-" are taken as file names rather than options.
		if (onlyFiles || arg.empty () || arg[0] != '-' || arg == "-")
		{
			options.m_Files.push_back (arg);
			continue;
		}
		if (arg == "--")
		{
			onlyFiles = true;
			continue;
		}
		std::string value;
		bool haveValue = false;
		// Only arguments starting with "--" are split at '='; "-q=1" stays whole and so is
		// reported as an unknown option.
		if (const auto equals = arg.find ('=');
		    arg.rfind ("--", 0) == 0 && equals != std::string::npos)
		{
			value = arg.substr (equals + 1);
			arg = arg.substr (0, equals);
			haveValue = true;
		}
		if (isOneOf (arg, kValueOptions))
		{
			if (!haveValue)
			{
				if (i + 1 >= argc)
					fail (arg + " needs a value");
				// The next argument is taken verbatim even if it starts with '-', so "--preset -x"
				// sets the preset to "-x".
				value = argv[++i];
			}
		}
		else if (isOneOf (arg, kFlagOptions))
		{
			if (haveValue)
				fail (arg + " takes no value");
		}
		else
		{
			std::vector<std::string> all (kValueOptions);
			all.insert (all.end (), kFlagOptions.begin (), kFlagOptions.end ());
			fail ("unknown option " + arg + suggestionText (arg, all));
		}

		if (arg == "--plugin")
			setOnce (options.m_PlugIn, arg, value);
		else if (arg == "--preset")
			setOnce (options.m_Preset, arg, value);
		else if (arg == "--set")
			options.m_Settings.push_back (parseSetting (value));
		else if (arg == "--state")
			setOnce (options.m_StateFile, arg, value);
		else if (arg == "--save-state")
			setOnce (options.m_SaveState, arg, value);
		else if (arg == "--dump-state")
			setOnce (options.m_DumpState, arg, value);
		else if (arg == "--out-dir")
			setOnce (options.m_OutDir, arg, value);
		else if (arg == "--quality")
		{
			// The value is checked before setOnce, so a bad value gets the quality message even
			// when --quality was already given.
			if (value != "as-specified" && value != "anti-aliased")
				fail ("--quality " + value + ": expected as-specified or anti-aliased");
			setOnce (options.m_Quality, arg, value);
		}
		else if (arg == "--block")
			options.m_nBlock = parseBlock (value);
		else if (arg == "--tail")
			options.m_TailSeconds = parseTail (value);
		else if (arg == "--format")
			options.m_eFormat = parseFormat (value);
		else if (arg == "--no-latency-trim")
			options.m_bLatencyTrim = false;
		else if (arg == "--list-params")
			options.m_bListParams = true;
		else if (arg == "--list-presets")
			options.m_bListPresets = true;
		else if (arg == "--info")
			options.m_bInfo = true;
		else if (arg == "--quiet" || arg == "-q")
			options.m_bQuiet = true;
		else if (arg == "--help" || arg == "-h")
			options.m_bHelp = true;
	}

	// --help skips every consistency check, so "--help" with stray files still succeeds.
	if (options.m_bHelp)
		return options;
	if (options.queryOnly ())
	{
		if (!options.m_Files.empty ())
			fail ("unexpected file " + options.m_Files.front () +
			      ": --list-params, --list-presets, --info, --dump-state and --quality render "
			      "nothing");
		if (options.batch ())
			fail ("--out-dir does not go with --list-params, --list-presets, --info, --dump-state "
			      "or --quality");
		if (!options.m_SaveState.empty ())
			fail ("--save-state writes the state after a render; without one, use --dump-state");
		return options;
	}
	// For a single render, one file reports the missing OUTPUT, and three or more name the third
	// file and point to --out-dir.
	if (options.batch ())
	{
		if (options.m_Files.empty ())
			fail ("--out-dir needs at least one INPUT");
	}
	else if (options.m_Files.size () != 2)
	{
		fail (options.m_Files.empty ()       ? "missing INPUT and OUTPUT"
		      : options.m_Files.size () == 1 ? "missing OUTPUT after " + options.m_Files[0]
		                                     : "too many files (" + options.m_Files[2] +
		                                           "); use --out-dir DIR to render several inputs");
	}
	return options;
}

} // namespace Ferrowind::Render
