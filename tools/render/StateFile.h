#pragma once
// Settings files given to --state: a raw state chunk, or a .vstpreset holding one.

#include "pluginterfaces/base/ipluginbase.h"

#include <string>
#include <vector>

namespace Ferrowind::Render {

// The component state inside `path`. A .vstpreset must belong to `classId`.
// Throws CRenderError (file).
std::vector<char> readStateFile (const std::string& path, const Steinberg::TUID classId);

} // namespace Ferrowind::Render
