#pragma once
// UTF-8 text from the command line into the UTF-16 strings the VST 3 interfaces take.

#include "pluginterfaces/base/ftypes.h"

#include <string>

namespace Ferrowind::Render {

std::u16string toUtf16 (const std::string& text);

} // namespace Ferrowind::Render
