#pragma once
// The plug-in object's C entry points.

#include "clap/ClapAbi.h"

namespace Ferrowind::Clap {

void bindEntryPoints (clap_plugin_t& plugin);

} // namespace Ferrowind::Clap
