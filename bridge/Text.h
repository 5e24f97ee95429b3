#pragma once
// Texts between the VST 3 side (UTF-16) and the formats that speak UTF-8 into fixed buffers.

#include "pluginterfaces/base/ftypes.h"

#include <cstddef>
#include <string>

namespace Ferrowind::Bridge {

// `src` into `dest` of `size` bytes, cut at a character boundary, always terminated.
void copyText (char* dest, const char* src, size_t size);
void copyText (char* dest, const Steinberg::char16* src, size_t size);

std::string toUtf8 (const Steinberg::char16* src);
// UTF-8 into `dest` of `size` code units, always terminated.
void toUtf16 (Steinberg::char16* dest, const char* src, size_t size);

} // namespace Ferrowind::Bridge
