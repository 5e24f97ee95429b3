// What a host pays to scan the plug-in: load the module, create an instance, initialize it.

#include "sdk/hosting/PlugInstance.h"
#include "sdk/hosting/PluginModule.h"

#include <benchmark/benchmark.h>

namespace {

using namespace Ferrowind::Host;

// Each iteration pays the full cost: the bundle is loaded afresh, an instance is created, and then
// the instance is released before the module it came from.
void LoadCreateInitialize (benchmark::State& state)
{
	for (auto _ : state)
	{
		std::string error;
		auto module = PluginModule::load (FERROWIND_BUNDLE_PATH, error);
		auto plug = PlugInstance::create (module->factory (), error);
		benchmark::DoNotOptimize (plug.get ());
		plug.reset ();
		module.reset ();
	}
}
// The iteration count is fixed at 20 because every iteration loads the whole bundle again.
BENCHMARK (LoadCreateInitialize)->Unit (benchmark::kMillisecond)->Iterations (20);

void CreateInitializeActivate (benchmark::State& state)
{
	std::string error;
	// The module is loaded once, outside the timed loop, so only instance creation and start (48
	// kHz, 512-frame blocks, two channels) are timed. Each instance is dropped at the end of its
	// iteration.
	auto module = PluginModule::load (FERROWIND_BUNDLE_PATH, error);
	for (auto _ : state)
	{
		auto plug = PlugInstance::create (module->factory (), error);
		plug->start (48000, 512, 2);
		benchmark::DoNotOptimize (plug.get ());
	}
}
BENCHMARK (CreateInitializeActivate)->Unit (benchmark::kMillisecond)->Iterations (20);

} // namespace
