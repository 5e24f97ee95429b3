// ferrowind-presets: writes each factory preset of a built module as a .vstpreset file, so
// the files always hold exactly what the module gives for its presets.
//   ferrowind-presets MODULE FOLDER

#include "sdk/hosting/PlugInstance.h"
#include "sdk/hosting/PluginModule.h"
#include "sdk/hosting/PresetFileWriter.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace Ferrowind;

namespace {

constexpr const char* kCategory = "Factory Presets";

struct Failure
{
	std::string text;
};

std::unique_ptr<Host::PlugInstance> instance (Host::PluginModule& module)
{
	std::string error;
	auto plug = Host::PlugInstance::create (module.factory (), error);
	if (!plug)
		throw Failure {module.binaryPath () + ": " + error};
	return plug;
}

// The program-change parameter: its ID and the name of each of its steps.
std::vector<std::string> presetNames (IEditController& controller, ParamID& id)
{
	for (int32 i = 0; i < controller.getParameterCount (); ++i)
	{
		ParameterInfo info {};
		if (controller.getParameterInfo (i, info) != kResultOk ||
		    !(info.flags & ParameterInfo::kIsProgramChange))
			continue;
		id = info.id;
		std::vector<std::string> names;
		for (int32 k = 0; k <= info.stepCount; ++k)
		{
			String128 text {};
			controller.getParamStringByValue (id, controller.plainParamToNormalized (id, k), text);
			names.push_back (Host::toUtf8 (text));
		}
		return names;
	}
	throw Failure {"the plug-in has no factory presets"};
}

// Names become file names: nothing that would leave the folder or trouble a file system.
std::string fileName (const std::string& name)
{
	std::string out;
	for (const char c : name)
		out += (c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' ||
		        c == '>' || c == '|' || static_cast<unsigned char> (c) < 0x20)
		           ? '_'
		           : c;
	return out + ".vstpreset";
}

void writeFile (const std::filesystem::path& path, const std::vector<char>& bytes)
{
	std::ofstream out (path, std::ios::binary | std::ios::trunc);
	out.write (bytes.data (), static_cast<std::streamsize> (bytes.size ()));
	if (!out.flush ())
		throw Failure {path.string () + ": write failed"};
}

void run (const std::string& modulePath, const std::filesystem::path& folder)
{
	namespace fs = std::filesystem;
	std::string error;
	auto module = Host::PluginModule::load (modulePath, error);
	if (!module)
		throw Failure {error};

	ParamID id = 0;
	const std::vector<std::string> names = presetNames (*instance (*module)->controller (), id);

	// Files of presets since renamed must not linger.
	fs::create_directories (folder);
	for (const auto& entry : fs::directory_iterator (folder))
		if (entry.path ().extension () == ".vstpreset")
			fs::remove (entry.path ());

	for (size_t k = 0; k < names.size (); ++k)
	{
		// A fresh instance for each, as a host that loads the preset into a new track.
		auto plug = instance (*module);
		IEditController& controller = *plug->controller ();
		if (controller.setParamNormalized (
		        id, controller.plainParamToNormalized (id, double (k))) != kResultOk)
			throw Failure {"preset " + names[k] + ": not selectable"};
		std::vector<char> state;
		if (!plug->saveState (state) || state.empty ())
			throw Failure {"preset " + names[k] + ": the plug-in wrote no state"};
		Host::PresetMetaInfo info;
		info.name = names[k];
		info.plugInName = plug->classInfo ().name;
		info.plugInCategory =
		    Host::classSubCategories (*module->factory (), plug->classInfo ().cid);
		info.musicalCategory = kCategory;
		const std::vector<char> bytes = Host::presetFileBytes (plug->classInfo ().cid, state, info);
		if (bytes.empty ())
			throw Failure {"preset " + names[k] + ": could not be written"};
		writeFile (folder / fileName (names[k]), bytes);
	}
	std::printf ("ferrowind-presets: %zu presets in %s\n", names.size (),
	             folder.string ().c_str ());
}

} // namespace

int main (int argc, char** argv)
{
	if (argc != 3)
	{
		std::fputs ("usage: ferrowind-presets MODULE FOLDER\n", stderr);
		return 2;
	}
	try
	{
		run (argv[1], argv[2]);
		return 0;
	}
	catch (const Failure& failure)
	{
		std::fprintf (stderr, "ferrowind-presets: %s\n", failure.text.c_str ());
	}
	catch (const std::exception& e)
	{
		std::fprintf (stderr, "ferrowind-presets: %s\n", e.what ());
	}
	return 1;
}
