#pragma once
// The answers of --list-params, --list-presets and --info, as text on a stream.

#include "sdk/hosting/PlugInstance.h"

#include <cstdio>

namespace Ferrowind::Render {

// TSV, header first: id, title, units, step_count, default_normalized, default_text, flags.
void printParameters (std::FILE* out, Host::PlugInstance& plug);
// TSV, header first: index, name.
void printPresets (std::FILE* out, Host::PlugInstance& plug);
// Factory information, then one block per class; lines of key TAB value.
void printInfo (std::FILE* out, Steinberg::IPluginFactory& factory);

} // namespace Ferrowind::Render
