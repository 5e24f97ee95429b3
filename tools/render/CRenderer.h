#pragma once
// Runs one audio file through a fresh instance, offline: latency trimmed off the start, the
// tail rendered after the input ends, the result written beside the target and renamed.

#include "sdk/hosting/PlugInstance.h"
#include "sdk/hosting/PluginModule.h"
#include "tools/render/CPlugInSettings.h"
#include "tools/render/CRenderOptions.h"

#include <sndfile.h>

#include <csignal>
#include <memory>
#include <string>
#include <vector>

namespace Ferrowind::Render {

class CProgress;

struct RenderStats
{
	long long inputFrames = 0;
	long long outputFrames = 0;
	int sampleRate = 0;
	int channels = 0;
	unsigned latency = 0;
	long long tail = 0;
	double setupSeconds = 0;      // instance creation, settings, activation
	double readSeconds = 0;       // decoding the input
	double processCpuSeconds = 0; // CPU time inside process calls
	double writeSeconds = 0;      // encoding and writing the output
	double wallSeconds = 0;
};

class CRenderer
{
public:
	// `interrupted` turns non-zero when the run should stop (a signal handler's flag).
	CRenderer (Host::PluginModule& module, const CPlugInSettings& settings,
	           const CRenderOptions& options, const volatile std::sig_atomic_t* interrupted);

	// Throws CRenderError; no output file exists afterwards unless it succeeded.
	RenderStats render (const std::string& input, const std::string& output, CProgress& progress);

	// An instance with the run's settings, processing offline at `sampleRate`. Throws CRenderError.
	std::unique_ptr<Host::PlugInstance> createInstance (double sampleRate, int channels) const;

	// State chunk of the last rendered instance (empty before the first render).
	const std::vector<char>& lastState () const { return m_LastState; }

	// The libsndfile format for `output`: its container from the name (else the input's), the
	// input's sample format unless `format` says otherwise. Throws CRenderError (usage).
	static int outputFormat (int inputFormat, const std::string& output, SampleFormat format);

private:
	Host::PluginModule& m_Module;
	const CPlugInSettings& m_Settings;
	const CRenderOptions& m_Options;
	const volatile std::sig_atomic_t* m_pInterrupted;
	std::vector<char> m_LastState;
};

} // namespace Ferrowind::Render
