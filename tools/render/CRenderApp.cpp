/*
 * Drives the render tool. It parses the options, loads the plug-in module and creates one probe
 * instance, which checks the settings and answers queries; it then either runs the queries or
 * renders each planned job through CRenderer. Errors travel as CRenderError, whose code becomes
 * the exit status; any other exception counts as a plug-in failure. In batch mode each input goes
 * to the output folder under its own file name. There a bad file ends only its own job, while
 * plug-in errors and interruptions end the run.
 */
#include "tools/render/CRenderApp.h"

#include "tools/render/CAudioWriter.h"
#include "tools/render/CPlugInSettings.h"
#include "tools/render/CProgress.h"
#include "tools/render/CRenderError.h"
#include "tools/render/CRenderOptions.h"
#include "tools/render/CRenderer.h"
#include "tools/render/PlugInLocator.h"
#include "tools/render/PlugInReport.h"

#include "sdk/hosting/PlugInstance.h"
#include "sdk/hosting/PluginModule.h"
#include "sdk/hosting/PresetFileWriter.h"

#include "public.sdk/source/vst/hosting/hostclasses.h"
#include "pluginterfaces/base/ustring.h"
#include "pluginterfaces/vst/ivstmessage.h"

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <set>

namespace Ferrowind::Render {

namespace fs = std::filesystem;

namespace {

constexpr const char* kToolName = "ferrowind-render";

std::unique_ptr<Host::PluginModule> loadModule (const std::string& requested)
{
	std::string path = requested;
	// With no --plugin, the tool falls back to defaultPlugInPath. An empty answer means nothing
	// was found there.
	if (path.empty ())
	{
		path = defaultPlugInPath (FERROWIND_BUNDLE_NAME);
		if (path.empty ())
			throw CRenderError (
			    kExitPlugIn,
			    std::string ("no ") + FERROWIND_BUNDLE_NAME +
			        " beside the tool, installed with it or in ~/.vst3; use --plugin PATH");
	}
	std::error_code error;
	// The existence check gives a plain message before the loader runs. With the error_code
	// overload, an inaccessible path reads as missing instead of throwing.
	if (!fs::exists (path, error))
		throw CRenderError (kExitPlugIn, "--plugin " + path + ": no such file or folder");
	std::string reason;
	auto module = Host::PluginModule::load (path, reason);
	if (!module)
		throw CRenderError (kExitPlugIn, reason);
	return module;
}

std::unique_ptr<Host::PlugInstance> createProbe (Host::PluginModule& module)
{
	std::string error;
	auto plug = Host::PlugInstance::create (module.factory (), error);
	if (!plug)
		throw CRenderError (kExitPlugIn, module.binaryPath () + ": " + error);
	return plug;
}

struct Job
{
	std::string input;
	std::string output;
};

std::vector<Job> plannedJobs (const CRenderOptions& options)
{
	// Outside batch mode, the first file is the input and the second the output.
	if (!options.batch ())
		return {{options.m_Files[0], options.m_Files[1]}};
	std::vector<Job> jobs;
	std::set<std::string> names;
	for (const auto& input : options.m_Files)
	{
		// Each output takes the input's file name in the out folder, so "a/mix.wav" becomes
		// OUTDIR/mix.wav. Two inputs with the same name are refused before anything is written.
		const std::string name = fs::path (input).filename ().string ();
		// A path ending in a separator has an empty file name.
		if (name.empty () || name == "." || name == "..")
			throw CRenderError (kExitUsage, input + ": not a file name");
		if (!names.insert (name).second)
			throw CRenderError (kExitUsage, input + ": another input is also named " + name +
			                                    "; their outputs would collide in " +
			                                    options.m_OutDir);
		jobs.push_back ({input, (fs::path (options.m_OutDir) / name).string ()});
	}
	std::error_code error;
	// The folder is created only after every name has passed the checks.
	fs::create_directories (options.m_OutDir, error);
	if (error || !fs::is_directory (options.m_OutDir))
		throw CRenderError (kExitFile, "--out-dir " + options.m_OutDir + ": cannot create (" +
		                                   (error ? error.message () : "not a folder") + ")");
	return jobs;
}

void checkDistinct (const Job& job)
{
	std::error_code error;
	// The output must exist before equivalent can compare them; a link or a second path to the
	// input is caught too.
	if (fs::exists (job.output, error) && fs::equivalent (job.input, job.output, error))
		throw CRenderError (kExitFile, job.output + ": is the input file; choose another output");
}

bool isPresetFileName (const std::string& path)
{
	std::string extension = fs::path (path).extension ().string ();
	for (char& c : extension)
		c = static_cast<char> (std::tolower (static_cast<unsigned char> (c)));
	return extension == ".vstpreset";
}

// A .vstpreset for a name that asks for one, so that a sound can be handed to any host;
// the raw chunk otherwise.
void saveState (const std::string& path, const std::vector<char>& chunk, Host::PluginModule& module,
                const Host::PlugInstance& probe)
{
	if (chunk.empty ())
		throw CRenderError (kExitPlugIn, path + ": the plug-in wrote no state");
	// Any other extension gets the raw chunk. The match ignores case, so ".VSTPRESET" also makes a
	// preset file.
	if (!isPresetFileName (path))
	{
		writeFileAtomically (path, chunk);
		return;
	}
	Host::PresetMetaInfo info;
	// The preset takes its name from the file stem: "Warm Pad.vstpreset" is named "Warm Pad".
	info.name = fs::path (path).stem ().string ();
	info.plugInName = probe.classInfo ().name;
	info.plugInCategory = Host::classSubCategories (*module.factory (), probe.classInfo ().cid);
	const std::vector<char> file = Host::presetFileBytes (probe.classInfo ().cid, chunk, info);
	if (file.empty ())
		throw CRenderError (kExitFile, path + ": could not make a preset file of the state");
	writeFileAtomically (path, file);
}

// The plug-in keeps the choice in the user's settings; it takes it as a text message.
void storeQuality (Host::PlugInstance& probe, const std::string& quality)
{
	using namespace Steinberg;
	// Without an IConnectionPoint on the controller, the result stays kNotImplemented and the same
	// error is raised.
	FUnknownPtr<Vst::IConnectionPoint> connection (probe.controller ());
	tresult result = kNotImplemented;
	if (connection)
	{
		// The false argument makes IPtr adopt the new object's reference instead of adding
		// another.
		IPtr<Vst::HostMessage> message (new Vst::HostMessage, false);
		message->setMessageID ("TextMessage");
		message->getAttributes ()->setString (
		    "Text", UString128 (("ferrowind-quality=" + quality).c_str ()));
		result = connection->notify (message);
	}
	if (result != kResultOk)
		throw CRenderError (kExitPlugIn, "--quality " + quality +
		                                     ": the plug-in could not store it (no settings "
		                                     "folder, or a plug-in without the choice)");
	std::printf ("live playing: %s\n", quality.c_str ());
}

int runQueries (const CRenderOptions& options, Host::PluginModule& module,
                Host::PlugInstance& probe, CRenderer& renderer)
{
	if (options.m_bInfo)
		printInfo (stdout, *module.factory ());
	if (options.m_bListParams)
		printParameters (stdout, probe);
	if (options.m_bListPresets)
		printPresets (stdout, probe);
	if (!options.m_DumpState.empty ())
	{
		// A fresh instance, stopped before its state is read, supplies the dumped chunk.
		auto plug = renderer.createInstance (48000, 2);
		plug->stop ();
		std::vector<char> chunk;
		if (!plug->saveState (chunk))
			throw CRenderError (kExitPlugIn, module.binaryPath () + ": getState failed");
		saveState (options.m_DumpState, chunk, module, probe);
	}
	if (!options.m_Quality.empty ())
		storeQuality (probe, options.m_Quality);
	std::fflush (stdout);
	return kExitOk;
}

int runRenders (const CRenderOptions& options, Host::PluginModule& module,
                const Host::PlugInstance& probe, CRenderer& renderer)
{
	// The bar needs stderr to be a terminal. Summary lines need batch mode. --quiet turns both
	// off.
	const bool bar = !options.m_bQuiet && ::isatty (STDERR_FILENO);
	CProgress progress (bar, !options.m_bQuiet && options.batch ());
	int result = kExitOk;
	for (const auto& job : plannedJobs (options))
	{
		try
		{
			checkDistinct (job);
			renderer.render (job.input, job.output, progress);
		}
		catch (const CRenderError& e)
		{
			// The bar is cleared first so that the error message does not land on the bar's line.
			progress.abandon ();
			// A broken plug-in or an interruption ends the batch; a bad file only its own job.
			if (!options.batch () || e.code () == kExitPlugIn || e.code () == kExitInterrupted)
				throw;
			std::fprintf (stderr, "%s: %s\n", kToolName, e.what ());
			// The first failing job's code becomes the exit status, and later jobs still run.
			if (result == kExitOk)
				result = e.code ();
		}
	}
	// The state is saved once after all jobs, from the renderer's last state, and skipped when it
	// holds none.
	if (!options.m_SaveState.empty () && !renderer.lastState ().empty ())
		saveState (options.m_SaveState, renderer.lastState (), module, probe);
	return result;
}

} // namespace

int CRenderApp::run (int argc, const char* const* argv)
{
	// Without arguments, the usage goes to stderr with the usage exit code; --help sends it to
	// stdout with success.
	if (argc < 2)
	{
		std::fputs (CRenderOptions::usage (), stderr);
		return kExitUsage;
	}
	try
	{
		const CRenderOptions options = CRenderOptions::parse (argc, argv);
		if (options.m_bHelp)
		{
			std::fputs (CRenderOptions::usage (), stdout);
			return kExitOk;
		}
		auto module = loadModule (options.m_PlugIn);
		int result = kExitOk;
		{
			auto probe = createProbe (*module);
			const CPlugInSettings settings (options, *probe);
			// The interruption flag goes to the renderer so that a render can stop partway.
			CRenderer renderer (*module, settings, options, m_pInterrupted);
			result = options.queryOnly () ? runQueries (options, *module, *probe, renderer)
			                              : runRenders (options, *module, *probe, renderer);
		}
		return result;
	}
	catch (const CRenderError& e)
	{
		std::fprintf (stderr, "%s: %s\n", kToolName, e.what ());
		return e.code ();
	}
	catch (const std::exception& e)
	{
		std::fprintf (stderr, "%s: %s\n", kToolName, e.what ());
		// Exceptions other than CRenderError are reported and mapped to the plug-in exit code.
		return kExitPlugIn;
	}
}

} // namespace Ferrowind::Render
