/*
 * Serves the module's two CLAP factories: a plug-in factory whose single descriptor makes a
 * ClapPlugin around the VST 3 effect, and a preset-discovery factory whose provider lists that
 * effect's presets. entryFactory records the effect factory function and class ID in a
 * mutex-guarded global before handing out either factory table, so every later creation and
 * metadata call reads that copy through effect(). The provider declares the plug-in's program list
 * as one location and each preset folder found on disk as another. get_metadata then answers by
 * location kind, numbering program entries by index and checking .vstpreset files by path.
 */
#include "clap/ClapEntry.h"

#include "clap/ClapPlugin.h"
#include "clap/ClapPresetFiles.h"

#include "ferrowind/Version.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <string>

namespace Ferrowind::Clap {

using namespace Steinberg;
using Bridge::Role;

namespace {

// What the module named at the last get_factory: the effect class both factories make.
struct Effect
{
	// Stays null until entryFactory runs; factoryCreate refuses to make a plug-in while it is
	// null.
	EffectFactory factory = nullptr;
	TUID classId {};
};
// Written only in entryFactory and read only through effect(), both under gEffectMutex, because
// the plug-in factory calls are declared thread-safe.
Effect gEffect;
std::mutex gEffectMutex;

// Returns a copy taken under the lock, so a caller keeps a matching factory and class ID even if a
// later get_factory overwrites the global.
Effect effect ()
{
	std::lock_guard<std::mutex> lock (gEffectMutex);
	return gEffect;
}

// The list must end with nullptr, so that entry stays last.
const char* const kFeatures[] = {"audio-effect", "distortion", "stereo", "mono", nullptr};

// Built once at static initialisation; presetFactoryCreate compares the requested ID against it,
// and providerDescriptor hands out its c_str().
const std::string kPresetProviderId = std::string (Identity::kClapId) + ".factory-presets";
const std::string kPresetProviderName = std::string (Identity::kClassName) + " factory presets";

// The plug-in factory: [thread-safe]

uint32_t CLAP_ABI factoryCount (const clap_plugin_factory_t*) { return 1; }

// Only index 0 is valid, matching factoryCount's 1; any other index yields nullptr.
const clap_plugin_descriptor_t* CLAP_ABI factoryDescriptor (const clap_plugin_factory_t*,
                                                            uint32_t index)
{
	return index == 0 ? &descriptor () : nullptr;
}

// A host of an interface this one cannot speak gets nothing.
const clap_plugin_t* CLAP_ABI factoryCreate (const clap_plugin_factory_t*, const clap_host_t* host,
                                             const char* id)
{
	const Effect e = effect ();
	// A null host or get_extension, an incompatible CLAP version, a null or foreign plug-in ID, or
	// no recorded effect each yields nullptr instead of a plug-in.
	if (!host || !host->get_extension || !clap_version_is_compatible (host->clap_version) || !id ||
	    std::strcmp (id, Identity::kClapId) != 0 || !e.factory)
		return nullptr;
	// The instance is created on the heap and nothing here keeps the pointer; it is reached again
	// only through the returned clap_plugin_t.
	return (new ClapPlugin (host, &descriptor (), e.factory, e.classId))->plugin ();
}

const clap_plugin_factory_t kPluginFactory = {factoryCount, factoryDescriptor, factoryCreate};

// Preset discovery: the program list of the effect, one preset per entry, loaded by number.

struct PresetProvider
{
	// The table the host calls through; provider_data points back at the enclosing PresetProvider
	// so each callback can recover it.
	clap_preset_discovery_provider_t provider {};
	const clap_preset_discovery_indexer_t* indexer = nullptr;
	// Filled by providerInit and later used by presetFileMetadata to tell factory files from user
	// files by path prefix.
	std::vector<PresetFolder> folders;
};

const clap_preset_discovery_provider_descriptor_t& providerDescriptor ()
{
	// Built on first call from the namespace-scope strings, whose c_str() pointers it keeps.
	static const clap_preset_discovery_provider_descriptor_t d = {
	    CLAP_VERSION_INIT, kPresetProviderId.c_str (), kPresetProviderName.c_str (),
	    Identity::kVendor};
	return d;
}

// The program list inside the plug-in, and the folders of .vstpreset files that exist.
bool CLAP_ABI providerInit (const clap_preset_discovery_provider_t* provider)
{
	auto* self = static_cast<PresetProvider*> (provider->provider_data);
	const clap_preset_discovery_indexer_t* indexer = self->indexer;
	// Without declare_location no location can be announced, so init fails.
	if (!indexer->declare_location)
		return false;
	// This first location has kind PLUGIN and a null location: it stands for the program list
	// inside the plug-in, which providerMetadata enumerates.
	clap_preset_discovery_location_t location {};
	location.flags = CLAP_PRESET_DISCOVERY_IS_FACTORY_CONTENT;
	location.name = "Factory presets";
	location.kind = CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN;
	location.location = nullptr;
	if (!indexer->declare_location (indexer, &location))
		return false;
	self->folders = presetFolders (Identity::kVendor, Identity::kClassName);
	// No folders is not a failure: the program list alone is still offered, and no file type is
	// declared.
	if (self->folders.empty ())
		return true;
	const clap_preset_discovery_filetype_t filetype = {"VST 3 preset", nullptr, "vstpreset"};
	if (indexer->declare_filetype)
		indexer->declare_filetype (indexer, &filetype);
	// The same location struct is reused; each folder overwrites its flags, name and path, and the
	// path stays valid because folders lives in self. A failed folder declaration is ignored.
	for (const PresetFolder& folder : self->folders)
	{
		location.flags = folder.factory ? CLAP_PRESET_DISCOVERY_IS_FACTORY_CONTENT
		                                : CLAP_PRESET_DISCOVERY_IS_USER_CONTENT;
		location.name = folder.factory ? "Factory preset files" : "Preset files";
		location.kind = CLAP_PRESET_DISCOVERY_LOCATION_FILE;
		location.location = folder.path.c_str ();
		indexer->declare_location (indexer, &location);
	}
	return true;
}

// One file, named by its file name; the host asks file by file.
bool presetFileMetadata (const PresetProvider& self, const char* path,
                         const clap_preset_discovery_metadata_receiver_t* receiver)
{
	// The file counts only if readPresetState succeeds for this effect's class ID; the state it
	// reads is then discarded.
	const Effect e = effect ();
	std::vector<char> state;
	if (!path || !readPresetState (path, e.classId, state))
	{
		if (receiver->on_error)
			receiver->on_error (receiver, 0, "not a preset file of this plug-in");
		return false;
	}
	// A false begin_preset still counts as success. The preset gets no load key, so its path alone
	// identifies it.
	if (!receiver->begin_preset (receiver, presetName (path).c_str (), nullptr))
		return true;
	const clap_universal_plugin_id_t id = {"clap", Identity::kClapId};
	if (receiver->add_plugin_id)
		receiver->add_plugin_id (receiver, &id);
	bool factory = false;
	// Every folder whose path prefixes the file path is checked, and the last match wins; a file
	// under no folder is user content. Example: folders "/a" (factory) then "/a/b" (user) make
	// "/a/b/x.vstpreset" user content.
	for (const PresetFolder& folder : self.folders)
		if (std::string (path).rfind (folder.path, 0) == 0)
			factory = folder.factory;
	if (receiver->set_flags)
		receiver->set_flags (receiver, factory ? CLAP_PRESET_DISCOVERY_IS_FACTORY_CONTENT
		                                       : CLAP_PRESET_DISCOVERY_IS_USER_CONTENT);
	return true;
}

// Frees the PresetProvider made by presetFactoryCreate, including the provider table the host was
// calling through.
void CLAP_ABI providerDestroy (const clap_preset_discovery_provider_t* provider)
{
	delete static_cast<PresetProvider*> (provider->provider_data);
}

bool CLAP_ABI providerMetadata (const clap_preset_discovery_provider_t* provider, uint32_t kind,
                                const char* location,
                                const clap_preset_discovery_metadata_receiver_t* receiver)
{
	// Both branches below need begin_preset; without it nothing can be reported.
	if (!receiver || !receiver->begin_preset)
		return false;
	if (kind == CLAP_PRESET_DISCOVERY_LOCATION_FILE)
		return presetFileMetadata (*static_cast<PresetProvider*> (provider->provider_data),
		                           location, receiver);
	if (kind != CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN)
		return false;
	const Effect e = effect ();
	// A temporary effect is made only to read its program list; the factory reference is released
	// as soon as create returns, whether or not it succeeded.
	IPluginFactory* factory = e.factory ? e.factory () : nullptr;
	auto bridge = Bridge::EffectBridge::create (factory, e.classId, 0, nullptr);
	if (factory)
		factory->release ();
	// -1 covers both a failed bridge and an effect without a program-role parameter; either ends
	// with on_error and false.
	const int32_t index = bridge ? bridge->table ().indexOfRole (Role::Program) : -1;
	if (index < 0)
	{
		if (receiver->on_error)
			receiver->on_error (receiver, 0, "the effect could not be made");
		return false;
	}
	const clap_universal_plugin_id_t id = {"clap", Identity::kClapId};
	const auto& entries = bridge->table ()[index].entries;
	// Each entry becomes one factory preset whose load key is its index in decimal; the third
	// entry, for example, gets key "2".
	for (size_t i = 0; i < entries.size (); ++i)
	{
		const std::string key = std::to_string (i);
		if (!receiver->begin_preset (receiver, entries[i].c_str (), key.c_str ()))
			break;
		if (receiver->add_plugin_id)
			receiver->add_plugin_id (receiver, &id);
		if (receiver->set_flags)
			receiver->set_flags (receiver, CLAP_PRESET_DISCOVERY_IS_FACTORY_CONTENT);
		if (receiver->add_creator)
			receiver->add_creator (receiver, Identity::kVendor);
	}
	return true;
}

const void* CLAP_ABI providerExtension (const clap_preset_discovery_provider_t*, const char*)
{
	return nullptr;
}

uint32_t CLAP_ABI presetFactoryCount (const clap_preset_discovery_factory_t*) { return 1; }

const clap_preset_discovery_provider_descriptor_t* CLAP_ABI
presetFactoryDescriptor (const clap_preset_discovery_factory_t*, uint32_t index)
{
	return index == 0 ? &providerDescriptor () : nullptr;
}

const clap_preset_discovery_provider_t* CLAP_ABI
presetFactoryCreate (const clap_preset_discovery_factory_t*,
                     const clap_preset_discovery_indexer_t* indexer, const char* id)
{
	// Only the single provider ID is served; a null indexer, a null or mismatched ID, or an
	// incompatible version yields nullptr.
	if (!indexer || !clap_version_is_compatible (indexer->clap_version) || !id ||
	    kPresetProviderId != id)
		return nullptr;
	// Deleted in providerDestroy, which the host reaches through the returned table.
	auto* self = new PresetProvider;
	self->indexer = indexer;
	self->provider.desc = &providerDescriptor ();
	self->provider.provider_data = self;
	self->provider.init = providerInit;
	self->provider.destroy = providerDestroy;
	self->provider.get_metadata = providerMetadata;
	self->provider.get_extension = providerExtension;
	return &self->provider;
}

const clap_preset_discovery_factory_t kPresetFactory = {presetFactoryCount, presetFactoryDescriptor,
                                                        presetFactoryCreate};

} // namespace

// The one descriptor shared by the plug-in factory and every ClapPlugin, built once so its
// pointers stay valid for the module's lifetime.
const clap_plugin_descriptor_t& descriptor ()
{
	static const clap_plugin_descriptor_t d = {CLAP_VERSION_INIT,
	                                           Identity::kClapId,
	                                           Identity::kClassName,
	                                           Identity::kVendor,
	                                           Identity::kVendorUrl,
	                                           "",
	                                           "",
	                                           Identity::kVersion,
	                                           "A guitar amplifier and cabinet",
	                                           kFeatures};
	return d;
}

// Nothing is set up per module: instances make their effect when the host initializes them.
bool entryInit (const char* modulePath) { return true; }

void entryDeinit () {}

// Records the effect on every call with a non-null id and factory, even when id matches neither
// factory, so the latest caller's values are what later plug-ins and providers use.
const void* entryFactory (const char* id, EffectFactory factory, const TUID classId)
{
	if (!id || !factory)
		return nullptr;
	{
		std::lock_guard<std::mutex> lock (gEffectMutex);
		gEffect.factory = factory;
		std::memcpy (gEffect.classId, classId, sizeof (TUID));
	}
	if (std::strcmp (id, CLAP_PLUGIN_FACTORY_ID) == 0)
		return &kPluginFactory;
	// The current and the compat preset-discovery IDs both map to the same factory table.
	if (std::strcmp (id, CLAP_PRESET_DISCOVERY_FACTORY_ID) == 0 ||
	    std::strcmp (id, CLAP_PRESET_DISCOVERY_FACTORY_ID_COMPAT) == 0)
		return &kPresetFactory;
	return nullptr;
}

} // namespace Ferrowind::Clap
