// The module-wide class factory: created by the first GetPluginFactory, handed out with an
// added reference afterwards, forgotten when its last reference goes.

#include "module/PlugInInfo.h"

#include "editor/CProcessorEditorSide.h"
#include "host/Processor.h"
#include "sdk/plugin/PluginFactory.h"

#include <cstring>

using namespace Ferrowind::Editor;

#define FERROWIND_EXPORT extern "C" __attribute__ ((visibility ("default")))

namespace Ferrowind {

const Steinberg::FUID kProcessorClassId (Identity::kClassIdWords[0], Identity::kClassIdWords[1],
                                         Identity::kClassIdWords[2], Identity::kClassIdWords[3]);

namespace {

Steinberg::PluginFactory* gPluginFactory = nullptr;

// Zero-fills the whole field, then copies at most N - 1 bytes, so the text always ends in a zero
// byte; with N = 64 a 70-character source keeps its first 63.
template <size_t N>
void copyField (Steinberg::char8 (&dest)[N], const char* src)
{
	std::memset (dest, 0, N);
	std::memcpy (dest, src, ::strnlen (src, N - 1));
}

const Steinberg::PFactoryInfo& factoryInfo ()
{
	static Steinberg::PFactoryInfo info;
	static bool filled = false;
	// Filled on the first call only; later calls return the same static object.
	if (!filled)
	{
		copyField (info.vendor, kVendor);
		copyField (info.url, kVendorUrl);
		copyField (info.email, kFactoryEmail);
		info.flags = Steinberg::PFactoryInfo::kUnicode;
		filled = true;
	}
	return info;
}

const Steinberg::PClassInfo2& classInfo ()
{
	static Steinberg::PClassInfo2 info;
	static bool filled = false;
	if (!filled)
	{
		// Clears the whole struct first, so every field not set below ends as zero.
		std::memset (static_cast<void*> (&info), 0, sizeof info);
		std::memcpy (info.cid, kProcessorClassId.toTUID (), sizeof (Steinberg::TUID));
		info.cardinality = kCardinality;
		copyField (info.category, kCategory);
		copyField (info.name, kClassName);
		copyField (info.subCategories, kSubCategories);
		copyField (info.version, kVersion);
		copyField (info.sdkVersion, kSdkVersion);
		filled = true;
	}
	return info;
}

Steinberg::FUnknown* createProcessor (void* context)
{
	// The context argument is unused; each call makes a new processor.
	return static_cast<Steinberg::Vst::IAudioProcessor*> (
	    new Rave2RAV3::Processor (nullptr, &createProcessorEditorSide));
}

} // namespace
} // namespace Ferrowind

FERROWIND_EXPORT Steinberg::IPluginFactory* PLUGIN_API GetPluginFactory ()
{
	using namespace Ferrowind;
	// Later calls add a reference and return the same factory, so each caller owns one reference
	// and must release it, as the LV2 entries do.
	if (gPluginFactory)
	{
		gPluginFactory->addRef ();
		return gPluginFactory;
	}
	gPluginFactory = new Steinberg::PluginFactory (factoryInfo (), &gPluginFactory);
	// Registers the single effect class, created through createProcessor.
	gPluginFactory->registerClass (classInfo (), createProcessor);
	return gPluginFactory;
}
