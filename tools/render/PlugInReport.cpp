/*
 * Prints plug-in details as tab-separated text to a FILE. printParameters and printPresets each
 * print a header row and then one row per item. printInfo prints factory key-value lines, then a
 * blank-line-separated block for each class, preferring the extended class info. Every text field
 * passes through field, and fixed-size character arrays go through fixed, which reads them only up
 * to their terminator or their end.
 */
#include "tools/render/PlugInReport.h"

#include "tools/render/CPlugInSettings.h"

#include "pluginterfaces/base/ipluginbase.h"

#include <string>

namespace Ferrowind::Render {

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

// Tabs and line breaks inside a field would break the table.
std::string field (std::string text)
{
	for (char& c : text)
		if (c == '\t' || c == '\n' || c == '\r')
			c = ' ';
	return text;
}

// Stops at the first NUL or at `size`, whichever comes first, so an array filled to its end
// without a terminator is not read past.
std::string fixed (const char* text, size_t size)
{
	size_t n = 0;
	while (n < size && text[n])
		++n;
	return field (std::string (text, n));
}

template <size_t N>
std::string fixed (const char (&text)[N])
{
	return fixed (text, N);
}

void printClassId (std::FILE* out, const TUID cid)
{
	// Zero-initialised, with room for the 32-character identifier text and its terminator.
	char text[33] {};
	FUID::fromTUID (cid).toString (text);
	std::fprintf (out, "class_id\t%s\n", text);
}

} // namespace

void printParameters (std::FILE* out, Host::PlugInstance& plug)
{
	IEditController& controller = *plug.controller ();
	std::fprintf (out, "id\ttitle\tunits\tstep_count\tdefault_normalized\tdefault_text\tflags\n");
	// A parameter whose info cannot be read is skipped, so ids in the output need not be
	// contiguous. default_text is the controller's display string for the default normalized
	// value.
	for (int32 i = 0; i < controller.getParameterCount (); ++i)
	{
		ParameterInfo info {};
		if (controller.getParameterInfo (i, info) != kResultOk)
			continue;
		String128 text {};
		controller.getParamStringByValue (info.id, info.defaultNormalizedValue, text);
		std::fprintf (out, "%u\t%s\t%s\t%d\t%.9g\t%s\t%d\n", info.id,
		              field (Host::toUtf8 (info.title)).c_str (),
		              field (Host::toUtf8 (info.units)).c_str (), info.stepCount,
		              info.defaultNormalizedValue, field (Host::toUtf8 (text)).c_str (),
		              info.flags);
	}
}

void printPresets (std::FILE* out, Host::PlugInstance& plug)
{
	std::fprintf (out, "index\tname\n");
	const auto names = CPlugInSettings::presetNames (plug);
	// The index column counts from 0 in the order presetNames returns.
	for (size_t k = 0; k < names.size (); ++k)
		std::fprintf (out, "%zu\t%s\n", k, field (names[k]).c_str ());
}

void printInfo (std::FILE* out, IPluginFactory& factory)
{
	PFactoryInfo factoryInfo {};
	factory.getFactoryInfo (&factoryInfo);
	const std::string vendor = fixed (factoryInfo.vendor);
	std::fprintf (out, "vendor\t%s\nurl\t%s\nemail\t%s\nfactory_flags\t%d\n", vendor.c_str (),
	              fixed (factoryInfo.url).c_str (), fixed (factoryInfo.email).c_str (),
	              factoryInfo.flags);

	IPluginFactory2* factory2 = nullptr;
	// A successful queryInterface hands back a reference, which is released after the loop; on
	// failure factory2 stays null and only the basic class info is used.
	factory.queryInterface (IPluginFactory2::iid, reinterpret_cast<void**> (&factory2));
	for (int32 i = 0; i < factory.countClasses (); ++i)
	{
		std::fprintf (out, "\n");
		PClassInfo2 info2 {};
		if (factory2 && factory2->getClassInfo2 (i, &info2) == kResultOk)
		{
			// An empty class vendor means the factory's, as hosts read it.
			const std::string classVendor = fixed (info2.vendor);
			std::fprintf (out,
			              "class_name\t%s\ncategory\t%s\nsub_categories\t%s\nclass_vendor\t%s\n"
			              "version\t%s\nsdk_version\t%s\nclass_flags\t%u\ncardinality\t%d\n",
			              fixed (info2.name).c_str (), fixed (info2.category).c_str (),
			              fixed (info2.subCategories).c_str (),
			              (classVendor.empty () ? vendor : classVendor).c_str (),
			              fixed (info2.version).c_str (), fixed (info2.sdkVersion).c_str (),
			              info2.classFlags, info2.cardinality);
			printClassId (out, info2.cid);
			continue;
		}
		PClassInfo info {};
		// A class whose info cannot be read at all still leaves its blank separator line.
		if (factory.getClassInfo (i, &info) != kResultOk)
			continue;
		std::fprintf (out, "class_name\t%s\ncategory\t%s\ncardinality\t%d\n",
		              fixed (info.name).c_str (), fixed (info.category).c_str (), info.cardinality);
		printClassId (out, info.cid);
	}
	if (factory2)
		factory2->release ();
}

} // namespace Ferrowind::Render
