// The CLAP entry: the factory's effect, offered to CLAP hosts.

#include "module/PlugInInfo.h"

#include "clap/ClapEntry.h"

#include "pluginterfaces/base/ipluginbase.h"

#define FERROWIND_EXPORT extern "C" __attribute__ ((visibility ("default")))

namespace {

// Each hook forwards to the shared CLAP code; init gets the module's path from the host.
bool CLAP_ABI clapInit (const char* path) { return Ferrowind::Clap::entryInit (path); }

void CLAP_ABI clapDeinit () { Ferrowind::Clap::entryDeinit (); }

const void* CLAP_ABI clapGetFactory (const char* id)
{
	// Passes the module's factory function and processor class ID along with the requested factory
	// ID.
	return Ferrowind::Clap::entryFactory (id, &GetPluginFactory,
	                                      Ferrowind::kProcessorClassId.toTUID ());
}

} // namespace

// CLAP hosts look up this exported symbol.
FERROWIND_EXPORT const clap_plugin_entry_t clap_entry = {CLAP_VERSION_INIT, clapInit, clapDeinit,
                                                         clapGetFactory};
