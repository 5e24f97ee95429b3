#pragma once
// The bundle's Turtle files, written from a live effect: manifest.ttl, the plug-in and UI
// description (ports from the parameter table) and the factory presets, each preset both as port
// values and as the effect's state chunk.

#include "bridge/EffectBridge.h"

#include <string>
#include <vector>

namespace Ferrowind::Lv2 {

struct Preset
{
	std::string label;
	std::vector<char> state;
	std::vector<std::pair<std::string, double>> ports; // symbol, value
};

struct BundleInfo
{
	std::string name;      // doap:name
	std::string vendor;    // the maintainer
	std::string vendorUrl; // the maintainer's home page
	std::string version;   // "a.b.c.d"
	std::string binary;    // DSP binary, relative to the bundle
	std::string uiBinary;  // UI binary, relative to the bundle
	std::string pluginFile = "plugin.ttl";
	std::string presetsFile = "presets.ttl";
};

// Each entry of the program list, loaded in turn into `bridge` (main thread, inactive): the
// state it leaves and the port values it sets. The bridge ends at its first program.
std::vector<Preset> readPresets (Bridge::EffectBridge& bridge);

std::string manifestTtl (const BundleInfo& info, const std::vector<Preset>& presets);
std::string pluginTtl (const BundleInfo& info, Bridge::EffectBridge& bridge);
std::string presetsTtl (const std::vector<Preset>& presets);

// Writes the three files into `folder`; false with a reason in `error`.
bool writeBundle (const std::string& folder, const BundleInfo& info, Bridge::EffectBridge& bridge,
                  std::string& error);

// Turtle helpers, public for the tests.
std::string turtleString (const std::string& text);
std::string turtleNumber (double value);
std::string base64 (const std::vector<char>& bytes);

} // namespace Ferrowind::Lv2
