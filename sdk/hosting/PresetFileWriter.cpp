/*
 * Builds .vstpreset bytes in memory. presetMetaXml turns the meta fields into an XML attribute
 * list with escaped values, and presetFileBytes passes the component state and that XML to the
 * SDK's PresetFile::savePreset over memory streams. classSubCategories looks up a class's
 * sub-category text so that it can fill plugInCategory.
 */
#include "sdk/hosting/PresetFileWriter.h"

#include "public.sdk/source/common/memorystream.h"
#include "public.sdk/source/vst/vstpresetfile.h"
#include "pluginterfaces/base/funknown.h"
#include "pluginterfaces/base/smartpointer.h"

#include <cstring>

namespace Ferrowind::Host {

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

// Replaces the five XML special characters, so Tom's "Fuzz" & Co becomes Tom&apos;s
// &quot;Fuzz&quot; &amp; Co.
std::string escaped (const std::string& text)
{
	std::string out;
	for (const char c : text)
	{
		switch (c)
		{
			case '&': out += "&amp;"; break;
			case '<': out += "&lt;"; break;
			case '>': out += "&gt;"; break;
			case '"': out += "&quot;"; break;
			case '\'': out += "&apos;"; break;
			default: out += c;
		}
	}
	return out;
}

void attribute (std::string& xml, const char* id, const std::string& value)
{
	if (value.empty ())
		return;
	xml += "\t<Attr id=\"";
	xml += id;
	xml += "\" value=\"" + escaped (value) + "\" type=\"string\" flags=\"writeProtected\"/>\n";
}

} // namespace

std::string presetMetaXml (const PresetMetaInfo& info)
{
	std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<MetaInfo>\n";
	// MediaType is never empty, so every document has at least this attribute.
	attribute (xml, "MediaType", "VstPreset");
	attribute (xml, "PlugInName", info.plugInName);
	attribute (xml, "PlugInCategory", info.plugInCategory);
	attribute (xml, "Name", info.name);
	attribute (xml, "MusicalCategory", info.musicalCategory);
	xml += "</MetaInfo>\n";
	return xml;
}

std::vector<char> presetFileBytes (const TUID classId, const std::vector<char>& state,
                                   const PresetMetaInfo& info)
{
	const std::string xml = presetMetaXml (info);
	IPtr<MemoryStream> component (owned (
	    new MemoryStream (const_cast<char*> (state.data ()), static_cast<TSize> (state.size ()))));
	IPtr<MemoryStream> file (owned (new MemoryStream));
	// No controller stream is passed, so only the component state and the XML go into the file.
	if (!PresetFile::savePreset (file, FUID::fromTUID (classId), component, nullptr, xml.c_str (),
	                             static_cast<int32> (xml.size ())))
		return {};
	return std::vector<char> (file->getData (), file->getData () + file->getSize ());
}

std::string classSubCategories (IPluginFactory& factory, const TUID classId)
{
	// Factories without IPluginFactory2 carry no sub-categories, so the result is empty.
	FUnknownPtr<IPluginFactory2> factory2 (&factory);
	if (!factory2)
		return {};
	for (int32 i = 0; i < factory.countClasses (); ++i)
	{
		PClassInfo2 info {};
		// The first class whose ID matches wins; strnlen stops at the field's end when the text
		// fills it without a terminator.
		if (factory2->getClassInfo2 (i, &info) == kResultOk &&
		    FUID::fromTUID (info.cid) == FUID::fromTUID (classId))
			return std::string (info.subCategories,
			                    strnlen (info.subCategories, sizeof info.subCategories));
	}
	return {};
}

} // namespace Ferrowind::Host
