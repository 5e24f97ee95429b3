// Speed of an offline render: 60 s of stereo 48 kHz through the default preset. The realtime
// factor counts audio seconds per CPU second spent in process; decoding, encoding and
// instance set-up are timed apart.

#include "sdk/hosting/PlugInstance.h"
#include "sdk/hosting/PluginModule.h"
#include "tools/render/CPlugInSettings.h"
#include "tools/render/CProgress.h"
#include "tools/render/CRenderOptions.h"
#include "tools/render/CRenderer.h"

#include <benchmark/benchmark.h>
#include <sndfile.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <vector>

namespace {

using namespace Ferrowind;

// kRate is both the sample rate of the written file and the divisor that turns output frames into
// audio seconds further down; kSeconds is the file's length in one-second blocks.
constexpr int kRate = 48000;
constexpr int kSeconds = 60;

// A guitar-like test signal: decaying plucks on two channels, written once.
std::string inputFile (const std::string& folder)
{
	const std::string path = folder + "/input-60s.wav";
	SF_INFO info {};
	info.samplerate = kRate;
	info.channels = 2;
	info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_24;
	SNDFILE* file = sf_open (path.c_str (), SFM_WRITE, &info);
	// One second of interleaved stereo frames, hence 2 * kRate floats, refilled and written once
	// per second.
	std::vector<float> block (2 * kRate);
	for (int second = 0; second < kSeconds; ++second)
	{
		for (int i = 0; i < kRate; ++i)
		{
			const double t = double (i) / kRate;
			// The pitch climbs one semitone per second from 82.41 Hz and wraps after twelve:
			// second 13 plays 82.41 * 2^(1/12), about 87.31 Hz. Because t restarts every second,
			// each second is a fresh pluck decaying as exp(-3t).
			const double f = 82.41 * std::pow (2.0, (second % 12) / 12.0);
			const double v = 0.5 * std::exp (-3 * t) * std::sin (2 * std::numbers::pi * f * t);
			block[2 * i] = static_cast<float> (v);
			// The right channel is the left one scaled by 0.8, so the two channels differ in level
			// only.
			block[2 * i + 1] = static_cast<float> (0.8 * v);
		}
		sf_writef_float (file, block.data (), kRate);
	}
	sf_close (file);
	return path;
}

void BM_Render60sStereo48k (benchmark::State& state)
{
	// mkdtemp rewrites the XXXXXX in place, so the template has to be a writable array rather than
	// a string literal.
	char pattern[] = "/tmp/ferrowind-render-bench.XXXXXX";
	const std::string folder = ::mkdtemp (pattern);
	const std::string input = inputFile (folder);
	const std::string output = folder + "/output.wav";

	const char* argv[] = {"ferrowind-render", "--plugin",     FERROWIND_BUNDLE_PATH, "-q",
	                      input.c_str (),     output.c_str ()};
	// The array mirrors a command line, and 6 is its element count.
	const auto options = Render::CRenderOptions::parse (6, argv);
	std::string error;
	auto module = Host::PluginModule::load (FERROWIND_BUNDLE_PATH, error);
	if (!module)
	{
		state.SkipWithError (error.c_str ());
		return;
	}
	// A separate instance is handed to the settings' constructor, while the renderer itself is
	// built from the module.
	auto probe = Host::PlugInstance::create (module->factory (), error);
	const Render::CPlugInSettings settings (options, *probe);
	Render::CRenderer renderer (*module, settings, options, nullptr);
	Render::CProgress silent (false, false);

	Render::RenderStats total;
	int runs = 0;
	for (auto _ : state)
	{
		const auto stats = renderer.render (input, output, silent);
		// With manual time, each iteration is reported as its process CPU seconds only, so
		// decoding, encoding and set-up stay out of the timed figure.
		state.SetIterationTime (stats.processCpuSeconds);
		total.processCpuSeconds += stats.processCpuSeconds;
		total.readSeconds += stats.readSeconds;
		total.writeSeconds += stats.writeSeconds;
		total.setupSeconds += stats.setupSeconds;
		total.wallSeconds += stats.wallSeconds;
		// This is assigned rather than summed because every run renders the same file; audio then
		// means the length of one run.
		total.outputFrames = stats.outputFrames;
		++runs;
	}
	const double audio = double (total.outputFrames) / kRate;
	state.counters["audio_s"] = audio;
	// Total audio over total CPU time: 60 s of audio rendered 3 times with 1.5 CPU seconds in all
	// gives 60 * 3 / 1.5 = 120.
	state.counters["realtime_factor"] = audio * runs / total.processCpuSeconds;
	state.counters["process_cpu_s"] = total.processCpuSeconds / runs;
	state.counters["read_s"] = total.readSeconds / runs;
	state.counters["write_s"] = total.writeSeconds / runs;
	state.counters["setup_s"] = total.setupSeconds / runs;
	// The same ratio, but over wall time, so decoding, encoding and set-up count as well.
	state.counters["end_to_end_factor"] = audio * runs / total.wallSeconds;
	std::filesystem::remove_all (folder);
}
// A fixed three runs of a full minute each, reported in seconds.
BENCHMARK (BM_Render60sStereo48k)->UseManualTime ()->Unit (benchmark::kSecond)->Iterations (3);

} // namespace

BENCHMARK_MAIN ();
