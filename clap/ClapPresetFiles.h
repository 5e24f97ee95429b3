#pragma once
// The effect's .vstpreset files for preset discovery: the folders VST 3 hosts keep them in, and
// the component state a file holds for our class.

#include "pluginterfaces/base/funknown.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Ferrowind::Clap {

struct PresetFolder
{
	std::string path;
	bool factory; // installed with the plug-in, rather than the user's own
};

// The folders of `vendor`/`product` presets that exist on this machine: the user's and the
// system's, where VST 3 hosts look.
std::vector<PresetFolder> presetFolders (const std::string& vendor, const std::string& product);

// The component state of a .vstpreset file written for `classId`; false when the file cannot be
// read, breaks the format, is another class's or has no component state.
bool readPresetState (const std::string& path, const Steinberg::TUID classId,
                      std::vector<char>& state);

// "…/Clean Lead.vstpreset" -> "Clean Lead"
std::string presetName (const std::string& path);

} // namespace Ferrowind::Clap
