#pragma once
// Where the module comes from when --plugin is not given.

#include <string>

namespace Ferrowind::Render {

// The bundle built beside the tool (its folder or up to three folders above), then the one
// installed in ~/.vst3; empty when neither exists.
std::string defaultPlugInPath (const std::string& bundleName);

} // namespace Ferrowind::Render
