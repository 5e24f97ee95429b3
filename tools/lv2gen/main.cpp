// ferrowind-lv2gen: writes the LV2 bundle's Turtle files from the built VST 3 module, so that the
// description can never drift from the parameter objects.
//   ferrowind-lv2gen <module bundle or binary> <LV2 bundle folder> <DSP binary> <UI binary>
// (the binaries relative to the LV2 bundle folder).

#include "bridge/EffectBridge.h"
#include "lv2/Lv2Description.h"
#include "lv2/Lv2Ports.h"

#include "sdk/hosting/PluginModule.h"

#include "pluginterfaces/vst/ivstaudioprocessor.h"

#include <cstdio>
#include <cstring>

using namespace Steinberg;

int main (int argc, char** argv)
{
	if (argc != 5)
	{
		std::fprintf (stderr, "usage: %s <module> <lv2 bundle> <dsp binary> <ui binary>\n",
		              argv[0]);
		return 2;
	}
	std::string error;
	auto module = Ferrowind::Host::PluginModule::load (argv[1], error);
	if (!module)
	{
		std::fprintf (stderr, "ferrowind-lv2gen: %s\n", error.c_str ());
		return 1;
	}
	IPluginFactory* factory = module->factory ();
	Ferrowind::Lv2::BundleInfo info;
	info.binary = argv[3];
	info.uiBinary = argv[4];
	info.vendor = Ferrowind::Identity::kVendor;
	info.vendorUrl = Ferrowind::Identity::kVendorUrl;
	PFactoryInfo factoryInfo {};
	if (factory->getFactoryInfo (&factoryInfo) == kResultOk && factoryInfo.vendor[0])
		info.vendor = factoryInfo.vendor;
	IPluginFactory2* factory2 = nullptr;
	factory->queryInterface (IPluginFactory2::iid, reinterpret_cast<void**> (&factory2));
	std::unique_ptr<Ferrowind::Bridge::EffectBridge> bridge;
	for (int32 i = 0; i < factory->countClasses () && !bridge; ++i)
	{
		PClassInfo2 classInfo {};
		if (!factory2 || factory2->getClassInfo2 (i, &classInfo) != kResultOk ||
		    std::strcmp (classInfo.category, kVstAudioEffectClass) != 0)
			continue;
		info.name = classInfo.name;
		info.version = classInfo.version;
		if (classInfo.vendor[0])
			info.vendor = classInfo.vendor;
		bridge = Ferrowind::Bridge::EffectBridge::create (
		    factory, classInfo.cid, Ferrowind::Lv2::kFirstParameterPort, nullptr);
	}
	if (factory2)
		factory2->release ();
	if (!bridge || !bridge->setup (48000, 1024, 2, Vst::kRealtime))
	{
		std::fprintf (stderr, "ferrowind-lv2gen: no audio effect in %s\n", argv[1]);
		return 1;
	}
	info.pluginFile = std::string (Ferrowind::Identity::kClassName) + ".ttl";
	if (!Ferrowind::Lv2::writeBundle (argv[2], info, *bridge, error))
	{
		std::fprintf (stderr, "ferrowind-lv2gen: %s\n", error.c_str ());
		return 1;
	}
	return 0;
}
