#pragma once
// The bytes of a .vstpreset file: the header with the class ID, the component state as its
// 'Comp' chunk and, when given, XML meta information as its 'Info' chunk.

#include "pluginterfaces/base/ipluginbase.h"

#include <string>
#include <vector>

namespace Ferrowind::Host {

// Meta information a host's preset browser shows; empty fields are left out.
struct PresetMetaInfo
{
	std::string name;
	std::string plugInName;
	std::string plugInCategory; // the factory's sub-categories, "Fx|Distortion"
	std::string musicalCategory;
};

std::string presetMetaXml (const PresetMetaInfo& info);

// Empty when the SDK's writer fails (it never should on a memory stream).
std::vector<char> presetFileBytes (const Steinberg::TUID classId, const std::vector<char>& state,
                                   const PresetMetaInfo& info);

// The sub-categories the factory gives the class, or an empty text.
std::string classSubCategories (Steinberg::IPluginFactory& factory, const Steinberg::TUID classId);

} // namespace Ferrowind::Host
