/*
 * Implements a reference-counted class factory. registerClass stores each class's PClassInfo2 and
 * builds its PClassInfoW once, the getClassInfo variants copy from that list by index, and
 * createInstance finds a class by ID and calls its create function with the registered context.
 * The count starts at 1 for the creator; the last release deletes the factory, whose destructor
 * clears the optional self pointer and releases the host context.
 */
#include "sdk/plugin/PluginFactory.h"

#include "pluginterfaces/base/funknown.h"
#include "pluginterfaces/base/ustring.h"

#include <cstring>

namespace Steinberg {

namespace {
// Zero-fills, then copies at most N-1 bytes, so the result is always terminated: with N of 64, a
// 100-character source keeps 63.
template <size_t N>
void copyText (char8 (&dest)[N], const char8* src)
{
	std::memset (dest, 0, N);
	std::memcpy (dest, src, ::strnlen (src, N - 1));
}

template <size_t N>
void copyWide (char16 (&dest)[N], const char8* src)
{
	std::memset (dest, 0, sizeof (dest));
	UString (dest, N).fromAscii (src);
}
} // namespace

PluginFactory::PluginFactory (const PFactoryInfo& info, PluginFactory** self)
: factoryInfo (info), self (self)
{}

PluginFactory::~PluginFactory ()
{
	if (self && *self == this)
		*self = nullptr;
	if (hostContext)
		hostContext->release ();
}

// A null create function is refused with false, and nothing is stored.
bool PluginFactory::registerClass (const PClassInfo2& info, CreateFunction create, void* context)
{
	if (!create)
		return false;
	Entry e {};
	e.info2 = info;
	std::memcpy (e.infoW.cid, info.cid, sizeof (TUID));
	e.infoW.cardinality = info.cardinality;
	copyText (e.infoW.category, info.category);
	copyWide (e.infoW.name, info.name);
	e.infoW.classFlags = info.classFlags;
	copyText (e.infoW.subCategories, info.subCategories);
	copyWide (e.infoW.vendor, info.vendor);
	copyWide (e.infoW.version, info.version);
	copyWide (e.infoW.sdkVersion, info.sdkVersion);
	e.create = create;
	e.context = context;
	classes.push_back (e);
	return true;
}

tresult PLUGIN_API PluginFactory::getFactoryInfo (PFactoryInfo* info)
{
	if (!info)
		return kInvalidArgument;
	*info = factoryInfo;
	return kResultOk;
}

int32 PLUGIN_API PluginFactory::countClasses () { return static_cast<int32> (classes.size ()); }

tresult PLUGIN_API PluginFactory::getClassInfo (int32 index, PClassInfo* info)
{
	// PClassInfo is zeroed first so that the bytes past the copied strings are defined.
	if (!info || index < 0 || index >= countClasses ())
		return kInvalidArgument;
	const PClassInfo2& src = classes[index].info2;
	std::memset (static_cast<void*> (info), 0, sizeof (*info));
	std::memcpy (info->cid, src.cid, sizeof (TUID));
	info->cardinality = src.cardinality;
	copyText (info->category, src.category);
	copyText (info->name, src.name);
	return kResultOk;
}

tresult PLUGIN_API PluginFactory::getClassInfo2 (int32 index, PClassInfo2* info)
{
	if (!info || index < 0 || index >= countClasses ())
		return kInvalidArgument;
	*info = classes[index].info2;
	return kResultOk;
}

tresult PLUGIN_API PluginFactory::getClassInfoUnicode (int32 index, PClassInfoW* info)
{
	if (!info || index < 0 || index >= countClasses ())
		return kInvalidArgument;
	*info = classes[index].infoW;
	return kResultOk;
}

tresult PLUGIN_API PluginFactory::createInstance (FIDString cid, FIDString iid, void** obj)
{
	if (!obj)
		return kInvalidArgument;
	*obj = nullptr;
	// obj is already nulled, so the caller sees null on every failure below.
	if (!cid || !iid)
		return kInvalidArgument;
	// If two classes are registered with one ID, only the first entry is ever created.
	for (const Entry& e : classes)
	{
		if (std::memcmp (e.info2.cid, cid, sizeof (TUID)) != 0)
			continue;
		FUnknown* instance = e.create (e.context);
		if (!instance)
			return kOutOfMemory;
		tresult result = instance->queryInterface (iid, obj);
		// queryInterface took its own reference, so the one from create is dropped; every query
		// failure maps to kNoInterface.
		instance->release ();
		if (result != kResultOk)
			*obj = nullptr;
		return result == kResultOk ? kResultOk : kNoInterface;
	}
	return kNoInterface;
}

tresult PLUGIN_API PluginFactory::setHostContext (FUnknown* context)
{
	// addRef comes before release, so passing the current context again never drops its count to
	// zero in between.
	if (context)
		context->addRef ();
	if (hostContext)
		hostContext->release ();
	hostContext = context;
	return kResultOk;
}

tresult PLUGIN_API PluginFactory::queryInterface (const TUID iid, void** obj)
{
	QUERY_INTERFACE (iid, obj, FUnknown::iid, IPluginFactory)
	QUERY_INTERFACE (iid, obj, IPluginFactory::iid, IPluginFactory)
	QUERY_INTERFACE (iid, obj, IPluginFactory2::iid, IPluginFactory2)
	QUERY_INTERFACE (iid, obj, IPluginFactory3::iid, IPluginFactory3)
	*obj = nullptr;
	return kNoInterface;
}

uint32 PLUGIN_API PluginFactory::addRef () { return static_cast<uint32> (++refCount); }

uint32 PLUGIN_API PluginFactory::release ()
{
	// The decremented value is kept, so the delete decision uses this call's count and no member
	// is touched afterwards.
	int32 left = --refCount;
	if (left == 0)
	{
		delete this;
		return 0;
	}
	return static_cast<uint32> (left);
}

} // namespace Steinberg
