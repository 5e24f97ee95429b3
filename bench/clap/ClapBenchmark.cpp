// A block of 256 frames at 48 kHz with two automation points, through the CLAP entry and through
// the VST 3 interfaces of the same module: the difference is what the CLAP layer costs.

#include "tests/clap/ClapTestHost.h"

#include "sdk/hosting/PlugInstance.h"
#include "sdk/hosting/PluginModule.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using namespace Ferrowind::Host;

// Frames per block, used both as the largest block passed to activate and as every block's
// frames_count, so the plugin never gets more frames than it was prepared for.
constexpr uint32_t kBlock = 256;
// The parameter both paths automate, under the same id in the CLAP events and in the VST 3 input
// changes.
constexpr uint32_t kVolume = 12;

// Owns two input and two output channels; ins and outs point into the vectors, so the vectors must
// not be resized after construction.
struct Signal
{
	Signal ()
	{
		for (int c = 0; c < 2; ++c)
		{
			in[c].resize (kBlock);
			out[c].resize (kBlock);
			for (uint32_t i = 0; i < kBlock; ++i)
				in[c][i] = 0.3f * std::sin (0.02f * static_cast<float> (i * (c + 1)));
			ins[c] = in[c].data ();
			outs[c] = out[c].data ();
		}
	}
	// The output's peak: a block that was not processed shows as 0.
	double peak () const
	{
		double p = 0;
		for (const auto& channel : out)
			for (float x : channel)
				p = std::max (p, static_cast<double> (std::fabs (x)));
		return p;
	}
	std::vector<float> in[2], out[2];
	float* ins[2] = {};
	float* outs[2] = {};
};

void ClapBlock (benchmark::State& state)
{
	clap_test_host_t host;
	clap_test_host_init (&host);
	host.offer_thread_check = false; // the benchmark's thread is its audio thread too
	if (!clap_test_host_load (&host, FERROWIND_BUNDLE_BINARY))
	{
		state.SkipWithError ("the module does not load");
		return;
	}
	const auto* factory = static_cast<const clap_plugin_factory_t*> (
	    clap_test_host_factory (&host, CLAP_PLUGIN_FACTORY_ID));
	const clap_plugin_t* plugin =
	    factory->create_plugin (factory, &host.host, "com.kestrune.ferrowindv0030");
	plugin->init (plugin);
	// 48 kHz, at least 1 and at most kBlock frames per call.
	plugin->activate (plugin, 48000, 1, kBlock);
	plugin->start_processing (plugin);
	Signal signal;
	auto events = std::make_unique<clap_test_events_t> ();
	auto out = std::make_unique<clap_test_events_t> ();
	clap_test_events_init (events.get ());
	clap_test_events_init (out.get ());
	// 32-bit buffers only, two channels, no latency and an empty constant mask.
	clap_audio_buffer_t inBus {signal.ins, nullptr, 2, 0, 0};
	clap_audio_buffer_t outBus {signal.outs, nullptr, 2, 0, 0};
	clap_process_t process {};
	process.frames_count = kBlock;
	process.audio_inputs = &inBus;
	process.audio_inputs_count = 1;
	process.audio_outputs = &outBus;
	process.audio_outputs_count = 1;
	process.in_events = &events->input;
	process.out_events = &out->output;
	// Block counter that makes the automation values change from block to block.
	int n = 0;
	for (auto _ : state)
	{
		// Both queues are emptied every block, so the input holds only this block's two events and
		// output events do not pile up.
		clap_test_events_clear (events.get ());
		clap_test_events_clear (out.get ());
		for (uint32_t offset : {64u, 192u})
		{
			clap_event_param_value_t e {};
			// The header's time is the sample offset within the block; the events are pushed in
			// rising time order.
			e.header = {sizeof e, offset, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0};
			e.param_id = kVolume;
			// The values cycle among 0.4, 0.5 and 0.6: for n = 0, offset 64 gives 64 % 3 = 1 → 0.5
			// and offset 192 gives 0 → 0.4; for n = 1 they give 0.6 and 0.5.
			e.value = 0.4 + 0.1 * ((n + offset) % 3);
			clap_test_events_push (events.get (), &e.header);
		}
		plugin->process (plugin, &process);
		benchmark::DoNotOptimize (signal.out[0][0]);
		++n;
	}
	state.counters["peak"] = signal.peak ();
	plugin->stop_processing (plugin);
	plugin->deactivate (plugin);
	plugin->destroy (plugin);
	clap_test_host_unload (&host);
}
BENCHMARK (ClapBlock)->Unit (benchmark::kMicrosecond);

void Vst3Block (benchmark::State& state)
{
	std::string error;
	auto module = PluginModule::load (FERROWIND_BUNDLE_PATH, error);
	auto plug = module ? PlugInstance::create (module->factory (), error) : nullptr;
	if (!plug)
	{
		state.SkipWithError (error.c_str ());
		return;
	}
	plug->sendContext () = false;
	if (!plug->start (48000, kBlock, 2))
	{
		state.SkipWithError ("the effect does not start");
		return;
	}
	Signal signal;
	int n = 0;
	for (auto _ : state)
	{
		for (uint32_t offset : {64u, 192u})
			plug->inputChanges ().set (kVolume, 0.4 + 0.1 * ((n + offset) % 3),
			                           static_cast<Steinberg::int32> (offset));
		if (plug->process (signal.ins, signal.outs, kBlock) != Steinberg::kResultOk)
		{
			state.SkipWithError ("process failed");
			// Breaks rather than returns, so the peak is still reported and the instance is
			// released before its module.
			break;
		}
		benchmark::DoNotOptimize (signal.out[0][0]);
		++n;
	}
	state.counters["peak"] = signal.peak ();
	// The instance goes before the module that provides its code.
	plug.reset ();
	module.reset ();
}
BENCHMARK (Vst3Block)->Unit (benchmark::kMicrosecond);

} // namespace
