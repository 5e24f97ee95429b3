#pragma once

#include <string>

namespace VSTGUI {

// The folder holding the GUI description and its PNGs for the module this code is
// linked into: on Linux <bundle>/Contents/Resources beside <bundle>/Contents/<arch>/<name>.so.
// Empty when the module path cannot be found.
std::string moduleResourcesFolder ();

// The Resources folder for a module file path (pure path arithmetic).
std::string resourcesFolderForModule (const std::string& modulePath);

} // namespace VSTGUI
