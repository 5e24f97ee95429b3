#pragma once
// The class factory a module hands to hosts: factory information plus a list of classes, each
// with its extended and Unicode class information and a create function.

#include "pluginterfaces/base/ipluginbase.h"

#include <atomic>
#include <vector>

namespace Steinberg {

class PluginFactory : public IPluginFactory3
{
public:
	using CreateFunction = FUnknown* (*)(void* context);

	// `self` is cleared when the last reference goes, so a module-wide singleton pointer
	// never dangles.
	PluginFactory (const PFactoryInfo& info, PluginFactory** self = nullptr);
	virtual ~PluginFactory ();

	bool registerClass (const PClassInfo2& info, CreateFunction create, void* context = nullptr);

	// IPluginFactory
	tresult PLUGIN_API getFactoryInfo (PFactoryInfo* info) SMTG_OVERRIDE;
	int32 PLUGIN_API countClasses () SMTG_OVERRIDE;
	tresult PLUGIN_API getClassInfo (int32 index, PClassInfo* info) SMTG_OVERRIDE;
	tresult PLUGIN_API createInstance (FIDString cid, FIDString iid, void** obj) SMTG_OVERRIDE;
	// IPluginFactory2
	tresult PLUGIN_API getClassInfo2 (int32 index, PClassInfo2* info) SMTG_OVERRIDE;
	// IPluginFactory3
	tresult PLUGIN_API getClassInfoUnicode (int32 index, PClassInfoW* info) SMTG_OVERRIDE;
	tresult PLUGIN_API setHostContext (FUnknown* context) SMTG_OVERRIDE;

	// FUnknown
	tresult PLUGIN_API queryInterface (const TUID iid, void** obj) SMTG_OVERRIDE;
	uint32 PLUGIN_API addRef () SMTG_OVERRIDE;
	uint32 PLUGIN_API release () SMTG_OVERRIDE;

private:
	struct Entry
	{
		PClassInfo2 info2;
		PClassInfoW infoW;
		CreateFunction create;
		void* context;
	};

	std::atomic<int32> refCount {1};
	PFactoryInfo factoryInfo;
	PluginFactory** self;
	FUnknown* hostContext = nullptr;
	std::vector<Entry> classes;
};

} // namespace Steinberg
