// The LV2 entry of the UI binary: the effect's editor as one X11 UI.

#include "lv2/ui/Lv2Ui.h"

#include "lv2/Lv2Ports.h"
#include "module/PlugInInfo.h"

#include <cstring>

// Returns the module factory with a reference the caller must release.
extern "C" Steinberg::IPluginFactory* PLUGIN_API GetPluginFactory ();

namespace {

using Ferrowind::Lv2::Lv2Ui;

// Builds the editor over the processor class the DSP entry also uses; null reports failure.
LV2UI_Handle instantiate (const LV2UI_Descriptor*, const char*, const char*,
                          LV2UI_Write_Function write, LV2UI_Controller controller,
                          LV2UI_Widget* widget, const LV2_Feature* const* features)
{
	Steinberg::IPluginFactory* factory = GetPluginFactory ();
	Lv2Ui* ui = Lv2Ui::create (factory, Ferrowind::kProcessorClassId.toTUID (), write, controller,
	                           widget, features);
	// Balances GetPluginFactory's reference on success and failure alike.
	factory->release ();
	return ui;
}

const void* extensionData (const char* uri)
{
	if (std::strcmp (uri, LV2_UI__idleInterface) == 0)
		return &Lv2Ui::kIdleInterface;
	return nullptr;
}

// Defined earlier in this file than kDescriptor, so it is built first and kept for the module's
// lifetime; the c_str below stays valid.
const std::string kUri = Ferrowind::Lv2::uiUri ();

// Fields in LV2 UI order: URI, instantiate, cleanup, port_event, extension_data.
const LV2UI_Descriptor kDescriptor = {
    kUri.c_str (),
    instantiate,
    [] (LV2UI_Handle ui) { delete static_cast<Lv2Ui*> (ui); },
    [] (LV2UI_Handle ui, uint32_t port, uint32_t size, uint32_t format, const void* buffer) {
	    static_cast<Lv2Ui*> (ui)->portEvent (port, size, format, buffer);
    },
    extensionData,
};

} // namespace

extern "C" __attribute__ ((visibility ("default"))) const LV2UI_Descriptor*
lv2ui_descriptor (uint32_t index)
{
	// Only index 0 exists.
	return index == 0 ? &kDescriptor : nullptr;
}
