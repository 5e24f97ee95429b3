#pragma once
// The command line of ferrowind-render, parsed and checked for consistency.

#include <optional>
#include <string>
#include <vector>

namespace Ferrowind::Render {

enum class SampleFormat
{
	kKeep,
	kPcm16,
	kPcm24,
	kFloat,
};

struct ParameterSetting
{
	std::string title;
	std::string value;
};

class CRenderOptions
{
public:
	// Throws CRenderError (usage) for anything it cannot make sense of.
	static CRenderOptions parse (int argc, const char* const* argv);
	static const char* usage ();

	// True when the run only answers a question about the plug-in and renders nothing.
	bool queryOnly () const
	{
		return m_bListParams || m_bListPresets || m_bInfo || !m_DumpState.empty () ||
		       !m_Quality.empty ();
	}
	bool batch () const { return !m_OutDir.empty (); }

	std::string m_PlugIn;
	std::string m_Preset;
	std::vector<ParameterSetting> m_Settings;
	std::string m_StateFile;
	std::string m_SaveState;
	std::string m_DumpState;
	std::string m_OutDir;
	std::string m_Quality; // "as-specified" or "anti-aliased": the live-playing choice to store
	int m_nBlock = 512;
	std::optional<double> m_TailSeconds;
	bool m_bLatencyTrim = true;
	SampleFormat m_eFormat = SampleFormat::kKeep;
	bool m_bListParams = false;
	bool m_bListPresets = false;
	bool m_bInfo = false;
	bool m_bQuiet = false;
	bool m_bHelp = false;
	std::vector<std::string> m_Files;
};

} // namespace Ferrowind::Render
