#pragma once
// The module's CLAP side: the plug-in factory with its one descriptor, and the preset-discovery
// factory listing the effect's factory presets. The module names the effect class; everything
// else is made here.

#include "clap/ClapAbi.h"

#include "pluginterfaces/base/ipluginbase.h"

namespace Ferrowind::Clap {

using EffectFactory = Steinberg::IPluginFactory* (*)();

// clap_plugin_entry's calls. `factory` returns a new reference to the VST 3 factory.
bool entryInit (const char* modulePath);
void entryDeinit ();
const void* entryFactory (const char* id, EffectFactory factory, const Steinberg::TUID classId);

const clap_plugin_descriptor_t& descriptor ();

} // namespace Ferrowind::Clap
