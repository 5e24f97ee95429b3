#pragma once
// The plug-in's port layout and URIs, shared by the DSP binary, the UI binary and the
// description generator. The parameter ports follow the fixed ones in the parameter table's
// order, numbered by the table.

#include "bridge/ParameterTable.h"

#include "ferrowind/Version.h"

#include <cstdint>
#include <string>

namespace Ferrowind::Lv2 {

enum FixedPort : uint32_t
{
	kInputLeft,
	kInputRight,
	kOutputLeft,
	kOutputRight,
	kLatencyPort,
	kFirstParameterPort
};

struct FixedPortInfo
{
	const char* symbol;
	const char* name;
};

inline constexpr FixedPortInfo kFixedPorts[kFirstParameterPort] = {{"in_l", "Input L"},
                                                                   {"in_r", "Input R"},
                                                                   {"out_l", "Output L"},
                                                                   {"out_r", "Output R"},
                                                                   {"latency", "Latency"}};

inline std::string pluginUri () { return Identity::kLv2Uri; }
inline std::string uiUri () { return pluginUri () + "#ui"; }
inline std::string stateKeyUri () { return pluginUri () + "#state"; }
inline std::string presetUri (int program)
{
	return pluginUri () + "/preset/" + std::to_string (program);
}

// The port value hosts see for a normalized value, and back: the controller's plain value, the
// bypass shown as "enabled" (1 processes, 0 bypasses).
inline double portValue (const Bridge::Parameter& p, double plain)
{
	return p.role == Bridge::Role::Bypass ? 1.0 - plain : plain;
}

} // namespace Ferrowind::Lv2
