// The LV2 entry of the DSP binary: the factory's effect as one LV2 plug-in.

#include "lv2/Lv2Plugin.h"
#include "lv2/Lv2Ports.h"

#include "module/PlugInInfo.h"

#include <cstring>

// Every call returns the module's one factory with a reference the caller must release.
extern "C" Steinberg::IPluginFactory* PLUGIN_API GetPluginFactory ();

namespace {

using Ferrowind::Lv2::Lv2Plugin;

// Builds the processor class at the host's rate; null tells the host instantiation failed.
LV2_Handle instantiate (const LV2_Descriptor*, double rate, const char*,
                        const LV2_Feature* const* features)
{
	Steinberg::IPluginFactory* factory = GetPluginFactory ();
	Lv2Plugin* plugin =
	    Lv2Plugin::create (factory, Ferrowind::kProcessorClassId.toTUID (), rate, features);
	// Balances the reference GetPluginFactory handed out, whether create succeeded or not.
	factory->release ();
	return plugin;
}

const void* extensionData (const char* uri)
{
	// Any other URI gets null.
	if (std::strcmp (uri, LV2_STATE__interface) == 0)
		return &Lv2Plugin::kStateInterface;
	return nullptr;
}

// Fields in LV2 order: URI, instantiate, connect_port, activate, run, deactivate, cleanup,
// extension_data.
const LV2_Descriptor kDescriptor = {
    Ferrowind::Identity::kLv2Uri,
    instantiate,
    [] (LV2_Handle h, uint32_t port, void* data) {
	    static_cast<Lv2Plugin*> (h)->connect (port, data);
    },
    [] (LV2_Handle h) { static_cast<Lv2Plugin*> (h)->activate (); },
    [] (LV2_Handle h, uint32_t frames) { static_cast<Lv2Plugin*> (h)->run (frames); },
    [] (LV2_Handle h) { static_cast<Lv2Plugin*> (h)->deactivate (); },
    [] (LV2_Handle h) { delete static_cast<Lv2Plugin*> (h); },
    extensionData,
};

} // namespace

extern "C" __attribute__ ((visibility ("default"))) const LV2_Descriptor*
lv2_descriptor (uint32_t index)
{
	// Only index 0 exists; null ends the host's scan.
	return index == 0 ? &kDescriptor : nullptr;
}
