/*
 * Wraps the built module as a CSoundSubject for the sound tests. ourSubjects loads the module once
 * and returns a factory. Each call of the factory points the settings variable at a folder for its
 * quality, then creates and starts a one-channel instance and wraps it. COurSubject shares the
 * module, owns the instance, caches parameter ids by name, and passes one-channel blocks to the
 * instance.
 */
#include "tests/sound/OurSubject.h"

#include "sdk/hosting/PlugInstance.h"
#include "sdk/hosting/PluginModule.h"
#include "tests/common/SettingsFolder.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

namespace Ferrowind::Sound {

namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;
using Test::makeTemporaryFolder;
using Test::setEnvironment;
using Test::SettingsFolder;

class COurSubject : public CSoundSubject
{
public:
	COurSubject (std::shared_ptr<Host::PluginModule> module,
	             std::unique_ptr<Host::PlugInstance> plug)
	: m_pModule (std::move (module)), m_pPlug (std::move (plug))
	{}

	bool set (const std::string& control, double normalized, int offset) override
	{
		// Each name is looked up once; the result is cached even when negative, so an unknown name
		// fails quickly afterwards.
		auto known = m_Ids.find (control);
		if (known == m_Ids.end ())
			known = m_Ids.emplace (control, m_pPlug->findParameter (control)).first;
		if (known->second < 0)
			return false;
		const auto id = static_cast<ParamID> (known->second);
		// Program changes go to the controller at once, so `offset` is ignored for this control.
		if (control == "Factory Presets")
			return m_pPlug->controller ()->setParamNormalized (id, normalized) == kResultOk;
		int32 index = 0;
		// addParameterData gives the queue for `id`; addPoint then places the value at `offset` in
		// the block about to be processed.
		IParamValueQueue* queue = m_pPlug->inputChanges ().addParameterData (id, index);
		return queue && queue->addPoint (offset, normalized, index) == kResultOk;
	}

	void process (const float* in, float* out, int frames) override
	{
		const float* ins[1] = {in};
		float* outs[1] = {out};
		m_pPlug->process (ins, outs, frames);
	}

	int latency () override
	{
		return static_cast<int> (m_pPlug->processor ()->getLatencySamples ());
	}

private:
	// Keeps the module loaded for as long as an instance made from it lives.
	std::shared_ptr<Host::PluginModule> m_pModule;
	std::unique_ptr<Host::PlugInstance> m_pPlug;
	std::map<std::string, int64> m_Ids;
};

// Instances read the user's settings when processing is set up: point them at a file that
// chooses the quality, for as long as the process lives.
void chooseQuality (Quality quality)
{
	// Plain storage: the folders are removed at exit, after static objects may be gone.
	static char folders[2][512] = {};
	// Index 0 is for AsSpecified and 1 for AntiAliased; each folder is made once per process and
	// then reused.
	char* folder = folders[quality == Quality::AsSpecified ? 0 : 1];
	if (folder[0] == 0)
	{
		const std::string made = makeTemporaryFolder ("ferrowind-sound-");
		// A failed folder, or a path too long for the buffer, leaves the buffer empty and the
		// environment unchanged.
		if (made.empty () || made.size () >= sizeof folders[0])
			return;
		std::strcpy (folder, made.c_str ());
		std::filesystem::create_directories (std::filesystem::path (folder) / "ferrowind");
		std::ofstream (std::filesystem::path (folder) / "ferrowind" / "settings")
		    << (quality == Quality::AsSpecified ? "quality=as-specified\n"
		                                        : "quality=anti-aliased\n");
		static bool cleanUp = false;
		if (!cleanUp)
		{
			cleanUp = true;
			std::atexit ([] {
				std::error_code error;
				for (const char* f : folders)
					if (f[0] != 0)
						std::filesystem::remove_all (f, error);
			});
		}
	}
	// Set on every call, so the next instance created reads the folder of the quality asked for
	// last.
	setEnvironment (SettingsFolder::variable (), folder);
}

} // namespace

SubjectFactory ourSubjects (const std::string& path, Quality quality)
{
	const int32 processMode = quality == Quality::AsSpecified ? kRealtime : kOffline;
	std::string error;
	std::shared_ptr<Host::PluginModule> module = Host::PluginModule::load (path, error);
	return
	    [module, processMode, quality] (double rate, int block) -> std::unique_ptr<CSoundSubject> {
		    // If the module failed to load, every subject is null; the load error is discarded.
		    if (!module)
			    return nullptr;
		    // Must come before create and start, because instances read their settings when
		    // processing is set up.
		    chooseQuality (quality);
		    std::string error;
		    auto plug = Host::PlugInstance::create (module->factory (), error);
		    if (!plug || !plug->start (rate, block, 1, processMode))
			    return nullptr;
		    return std::make_unique<COurSubject> (module, std::move (plug));
	    };
}

} // namespace Ferrowind::Sound
