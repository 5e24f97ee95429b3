#pragma once
// The effect's parameters as every format sees them, read once from the controller: the VST 3
// ID and flags, the role a format gives them, the range in the units hosts show, the entries of
// a list, and the per-format names (LV2 symbol and port index). Lookups go both ways.

#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Ferrowind::Bridge {

enum class Role
{
	Control, // automatable: an input the host sets
	Bypass,  // the effect's bypass: LV2 shows it inverted, as "enabled"
	Program, // the program-change list: presets, not a port
	Meter,   // read-only: an output the effect reports
	Hidden,  // neither automatable nor reported
};

struct Parameter
{
	Steinberg::Vst::ParamID id = Steinberg::Vst::kNoParamId;
	int32_t index = -1; // the controller's
	int32_t flags = 0;
	int32_t stepCount = 0;
	Role role = Role::Hidden;
	std::string title;
	std::string units;
	double defaultNormalized = 0;
	// In the units hosts show: the controller's plain values at 0, 1 and the default.
	double minimum = 0;
	double maximum = 1;
	double defaultPlain = 0;
	std::vector<std::string> entries; // the display of each step of a list
	std::string symbol;               // a valid LV2 symbol, unique in the table
	int32_t port = -1;                // LV2 port index, -1 for none

	bool toggle () const { return stepCount == 1; }
	bool isInput () const { return role == Role::Control || role == Role::Bypass; }
};

class ParameterTable
{
public:
	// Reads the controller (main thread). Ports are numbered from `firstPort`: the inputs and
	// outputs in the controller's order.
	void build (Steinberg::Vst::IEditController& controller, int32_t firstPort);

	int32_t size () const { return static_cast<int32_t> (m_Params.size ()); }
	const Parameter& operator[] (int32_t index) const { return m_Params[index]; }
	const std::vector<Parameter>& all () const { return m_Params; }

	int32_t indexOf (Steinberg::Vst::ParamID id) const;
	int32_t indexOfPort (int32_t port) const;
	int32_t indexOfRole (Role role) const;
	int32_t portCount () const { return m_nPorts; }

	// "Pre Gain (dB)" -> "pre_gain_db": lower case, digits and '_', never starting with a digit.
	static std::string symbolFor (const std::string& title);

private:
	std::vector<Parameter> m_Params;
	std::vector<std::pair<Steinberg::Vst::ParamID, int32_t>> m_ById; // sorted
	std::vector<int32_t> m_ByPort;                                   // port - first -> index
	int32_t m_nFirstPort = 0;
	int32_t m_nPorts = 0;
};

} // namespace Ferrowind::Bridge
