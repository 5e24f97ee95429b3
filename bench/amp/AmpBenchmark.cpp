// A whole instance at work: realtime factor of the default preset, the extra cost of sweeping a
// tone knob every block, the cost of single blocks while the anti-aliased quality changes
// presets, and the heap one instance holds.

#include "engine/ParameterIds.h"
#include "sdk/hosting/PlugInstance.h"
#include "sdk/hosting/PluginModule.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <malloc.h>
#include <vector>

namespace {

using namespace Ferrowind::Host;

constexpr double kRate = 48000.0;
constexpr int kBlock = 64;
constexpr int kSeconds = 60;

struct Rig
{
	explicit Rig (Steinberg::int32 processMode = Steinberg::Vst::kRealtime)
	{
		std::string error;
		module = PluginModule::load (FERROWIND_BUNDLE_PATH, error);
		plug = PlugInstance::create (module->factory (), error);
		plug->start (kRate, kBlock, 2, processMode);
		for (int i = 0; i < kBlock; ++i)
			in[i] = static_cast<float> (0.3 * std::sin (0.02 * i));
	}
	void block ()
	{
		const float* ins[2] = {in, in};
		float* outs[2] = {l, r};
		plug->process (ins, outs, kBlock);
	}
	std::unique_ptr<PluginModule> module;
	std::unique_ptr<PlugInstance> plug;
	float in[kBlock] = {}, l[kBlock] = {}, r[kBlock] = {};
};

// Both benchmarks process 60 s of stereo 48 kHz in 64-sample blocks per iteration; the rates
// are per CPU second, so a busy machine does not distort them.
void render (benchmark::State& state, bool sweepBass)
{
	Rig rig;
	const int blocks = static_cast<int> (kRate) * kSeconds / kBlock;
	for (auto _ : state)
	{
		for (int b = 0; b < blocks; ++b)
		{
			if (sweepBass)
				rig.plug->inputChanges ().set (22, 0.5 + 0.5 * std::sin (b * 0.01));
			rig.block ();
		}
	}
	state.counters["realtime_factor"] = benchmark::Counter (
	    kSeconds * static_cast<double> (state.iterations ()), benchmark::Counter::kIsRate);
	// Seconds of CPU per stereo frame (shown with an SI prefix, e.g. 50n = 50 ns).
	state.counters["cpu_per_frame"] = benchmark::Counter (
	    static_cast<double> (blocks) * kBlock * static_cast<double> (state.iterations ()),
	    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

double threadSeconds ()
{
	timespec t {};
	clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
	return static_cast<double> (t.tv_sec) + 1e-9 * static_cast<double> (t.tv_nsec);
}

// Offline, hence anti-aliased: the highest-gain preset and the default one in turn every half
// second, which changes the arrangement and makes the new chain catch up on the input. Per
// 64-sample block (1,333 us of audio): the median CPU time, and the worst within 50 ms of a
// change against the worst elsewhere.
void AntiAliasedPresetChanges60s (benchmark::State& state)
{
	Rig rig (Steinberg::Vst::kOffline);
	const int blocks = static_cast<int> (kRate) * kSeconds / kBlock;
	const int every = static_cast<int> (kRate / 2) / kBlock;
	const int after = static_cast<int> (0.05 * kRate) / kBlock;
	std::vector<double> all, nearChange, elsewhere;
	for (auto _ : state)
	{
		for (int b = 0; b < blocks; ++b)
		{
			if (b % every == 0)
				rig.plug->inputChanges ().set (Ferrowind::ParamId::kPresets,
				                               (b / every) % 2 ? 10.0 / 12.0 : 0.0);
			const double start = threadSeconds ();
			rig.block ();
			const double spent = 1e6 * (threadSeconds () - start);
			all.push_back (spent);
			(b % every <= after ? nearChange : elsewhere).push_back (spent);
		}
	}
	std::sort (all.begin (), all.end ());
	state.counters["block_median_us"] = all[all.size () / 2];
	state.counters["block_worst_change_us"] =
	    *std::max_element (nearChange.begin (), nearChange.end ());
	state.counters["block_worst_steady_us"] =
	    *std::max_element (elsewhere.begin (), elsewhere.end ());
}

void DefaultPreset60s (benchmark::State& state) { render (state, false); }
void BassSweptEveryBlock60s (benchmark::State& state) { render (state, true); }
BENCHMARK (DefaultPreset60s)->Unit (benchmark::kSecond)->Iterations (1);
BENCHMARK (BassSweptEveryBlock60s)->Unit (benchmark::kSecond)->Iterations (1);
BENCHMARK (AntiAliasedPresetChanges60s)->Unit (benchmark::kSecond)->Iterations (1);

} // namespace

int main (int argc, char** argv)
{
	{
		// The heap of one instance: what creating, initializing and activating it adds.
		std::string error;
		auto module = PluginModule::load (FERROWIND_BUNDLE_PATH, error);
		const size_t before = mallinfo2 ().uordblks;
		auto plug = PlugInstance::create (module->factory (), error);
		plug->start (kRate, kBlock, 2);
		const size_t after = mallinfo2 ().uordblks;
		std::printf ("heap of one active instance: %.1f KiB\n", (after - before) / 1024.0);
	}
	benchmark::Initialize (&argc, argv);
	benchmark::RunSpecifiedBenchmarks ();
	benchmark::Shutdown ();
	return 0;
}
