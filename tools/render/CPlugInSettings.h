#pragma once
// What the command line asks of an instance (factory preset, state, parameter values), checked
// once against a probe instance and then applied to every instance the run creates.

#include "sdk/hosting/PlugInstance.h"
#include "tools/render/CRenderOptions.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Ferrowind::Render {

using Steinberg::Vst::ParamID;
using Steinberg::Vst::ParamValue;

class CPlugInSettings
{
public:
	// Throws CRenderError: usage for unknown titles, presets and values, file for --state.
	CPlugInSettings (const CRenderOptions& options, Host::PlugInstance& probe);

	// Preset and state load while the instance is inactive; values go to the controller.
	void applyBeforeStart (Host::PlugInstance& plug) const;
	// Values reach the processor as input parameter changes of one flushing block.
	void applyAfterStart (Host::PlugInstance& plug) const;

	// Factory preset names, entry k at index k (empty without a program-change parameter).
	static std::vector<std::string> presetNames (Host::PlugInstance& plug, ParamID* id = nullptr);

private:
	void resolvePreset (const std::string& preset, Host::PlugInstance& probe);
	void resolveValue (const ParameterSetting& setting, Host::PlugInstance& probe);

	std::optional<std::pair<ParamID, ParamValue>> m_Preset;
	std::vector<char> m_State;
	std::string m_StateFile;
	std::vector<std::pair<ParamID, ParamValue>> m_Values;
};

} // namespace Ferrowind::Render
