// The VST 2 entry: the factory's effect, wrapped for a VST 2 host.

#include "module/PlugInInfo.h"

#include "vst2/Vst2Wrapper.h"

#include "pluginterfaces/base/ipluginbase.h"

#define FERROWIND_EXPORT extern "C" __attribute__ ((visibility ("default")))

extern "C" bool InitDll ();

namespace Ferrowind {

Vst2::Vst2Wrapper* createVst2Effect (Vst2::audioMasterCallback callback)
{
	return Vst2::Vst2Wrapper::create (GetPluginFactory (), kProcessorClassId.toTUID (),
	                                  kVst2UniqueId, callback);
}

} // namespace Ferrowind

FERROWIND_EXPORT Ferrowind::Vst2::AEffect*
VSTPluginMain (Ferrowind::Vst2::audioMasterCallback callback)
{
	using namespace Ferrowind;
	if (!callback || callback (nullptr, Vst2::audioMasterVersion, 0, 0, nullptr, 0.0f) == 0)
		return nullptr;
	InitDll ();
	Vst2::Vst2Wrapper* wrapper = createVst2Effect (callback);
	return wrapper ? wrapper->effect () : nullptr;
}

#if defined(__linux__)
// Older Linux hosts look the entry up under this name.
FERROWIND_EXPORT Ferrowind::Vst2::AEffect*
vst2LegacyMain (Ferrowind::Vst2::audioMasterCallback callback) __asm__("main");
Ferrowind::Vst2::AEffect* vst2LegacyMain (Ferrowind::Vst2::audioMasterCallback callback)
{
	return VSTPluginMain (callback);
}
#endif
