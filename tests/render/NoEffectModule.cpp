// A loadable module whose factory offers no audio effect: the tool must refuse it.

#include "pluginterfaces/base/ipluginbase.h"

#include <cstring>

using namespace Steinberg;

namespace {

// A factory with one class whose category is not an audio effect, so a loader finds nothing to
// run; createInstance refuses every request.
class EmptyFactory : public IPluginFactory
{
public:
	tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override
	{
		// Only the factory and FUnknown interfaces are answered; any other query clears obj.
		if (FUnknownPrivate::iidEqual (iid, IPluginFactory::iid) ||
		    FUnknownPrivate::iidEqual (iid, FUnknown::iid))
		{
			*obj = this;
			return kResultOk;
		}
		*obj = nullptr;
		return kNoInterface;
	}
	// Reference counts stay at 1 because the factory is a static object that is never deleted.
	uint32 PLUGIN_API addRef () override { return 1; }
	uint32 PLUGIN_API release () override { return 1; }
	tresult PLUGIN_API getFactoryInfo (PFactoryInfo* info) override
	{
		std::memset (info, 0, sizeof *info);
		std::strcpy (info->vendor, "Test");
		return kResultOk;
	}
	int32 PLUGIN_API countClasses () override { return 1; }
	tresult PLUGIN_API getClassInfo (int32 index, PClassInfo* info) override
	{
		if (index != 0)
			return kInvalidArgument;
		std::memset (info, 0, sizeof *info);
		std::strcpy (info->category, "Component Controller Class");
		std::strcpy (info->name, "Only A Controller");
		return kResultOk;
	}
	tresult PLUGIN_API createInstance (FIDString, FIDString, void** obj) override
	{
		*obj = nullptr;
		return kNotImplemented;
	}
};

EmptyFactory g_Factory;

} // namespace

extern "C" __attribute__ ((visibility ("default"))) IPluginFactory* PLUGIN_API GetPluginFactory ()
{
	return &g_Factory;
}
