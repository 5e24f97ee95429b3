// The live convolver beside the crossfading one it replaces: time per sample for responses of
// 1,024 and 2,048 taps at blocks of 32 and 64, with one response (steady), while a crossfade
// runs all the time (fading), and with a new response as soon as the last one is taken in, four
// blocks of fade each (sweeping: the live convolver's transforms of new partitions included).
// The block benchmarks time every block alone under sweeping and report the median, the 99th and
// 99.9th percentiles and the worst block; on a busy machine the worst is another process's turn.

#include "dsp/CFadingConvolver.h"
#include "dsp/CLiveConvolver.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <vector>

using namespace Ferrowind::Dsp;

namespace {

enum Mode
{
	kSteady,
	kFading,
	kSweeping
};

std::vector<double> noise (int n, unsigned seed)
{
	std::mt19937 rng (seed);
	std::uniform_real_distribution<double> d (-1.0, 1.0);
	std::vector<double> v (n);
	for (auto& x : v)
		x = d (rng);
	return v;
}

// Items are samples, so the report's time per item is the time per sample.
template <typename Convolver>
void BM_PerSample (benchmark::State& state)
{
	const int taps = static_cast<int> (state.range (0));
	const int L = static_cast<int> (state.range (1));
	const auto mode = static_cast<Mode> (state.range (2));
	Convolver conv (taps, L);
	const auto a = noise (taps, 1u), b = noise (taps, 2u), input = noise (4096, 3u);
	conv.setResponse (a.data (), taps, 0);
	bool which = false;
	size_t i = 0;
	double sink = 0.0;
	for (auto _ : state)
	{
		if (mode != kSteady && !conv.waiting () && i % L == 0)
		{
			which = !which;
			// Fading: a crossfade of a thousand blocks, always under way but for its first blocks.
			conv.setResponse ((which ? b : a).data (), taps, mode == kFading ? 1000 : 4);
		}
		conv.processSample (input[i]);
		sink += conv.output ();
		i = (i + 1) & 4095;
	}
	benchmark::DoNotOptimize (sink);
	state.SetItemsProcessed (state.iterations ());
}

double nanoseconds ()
{
	return std::chrono::duration<double, std::nano> (
	           std::chrono::steady_clock::now ().time_since_epoch ())
	    .count ();
}

template <typename Convolver>
void BM_Blocks (benchmark::State& state)
{
	const int taps = static_cast<int> (state.range (0));
	const int L = static_cast<int> (state.range (1));
	Convolver conv (taps, L);
	const auto a = noise (taps, 1u), b = noise (taps, 2u), input = noise (4096, 3u);
	conv.setResponse (a.data (), taps, 0);
	bool which = false;
	size_t i = 0;
	double sink = 0.0;
	std::vector<double> times;
	times.reserve (1 << 20);
	for (auto _ : state)
	{
		const double start = nanoseconds ();
		if (!conv.waiting ())
		{
			which = !which;
			conv.setResponse ((which ? b : a).data (), taps, 4);
		}
		for (int n = 0; n < L; ++n)
		{
			conv.processSample (input[i]);
			sink += conv.output ();
			i = (i + 1) & 4095;
		}
		if (times.size () < times.capacity ())
			times.push_back (nanoseconds () - start);
	}
	benchmark::DoNotOptimize (sink);
	std::sort (times.begin (), times.end ());
	const auto at = [&] (double q) { return times[static_cast<size_t> (q * (times.size () - 1))]; };
	state.counters["median_block_ns"] = at (0.5);
	state.counters["p99_block_ns"] = at (0.99);
	state.counters["p999_block_ns"] = at (0.999);
	state.counters["worst_block_ns"] = times.back ();
	state.SetItemsProcessed (state.iterations () * L);
}

void perSampleArgs (benchmark::internal::Benchmark* b)
{
	b->ArgNames ({"taps", "L", "mode"});
	for (int taps : {1024, 2048, 4608})
		for (int L : {32, 64})
			for (int mode : {kSteady, kFading, kSweeping})
				b->Args ({taps, L, mode});
}

void blockArgs (benchmark::internal::Benchmark* b)
{
	b->ArgNames ({"taps", "L"});
	for (int taps : {1024, 2048, 4608})
		for (int L : {32, 64})
			b->Args ({taps, L});
}

} // namespace

BENCHMARK_TEMPLATE (BM_PerSample, CFadingConvolver)->Apply (perSampleArgs);
BENCHMARK_TEMPLATE (BM_PerSample, CLiveConvolver)->Apply (perSampleArgs);
BENCHMARK_TEMPLATE (BM_Blocks, CFadingConvolver)->Apply (blockArgs);
BENCHMARK_TEMPLATE (BM_Blocks, CLiveConvolver)->Apply (blockArgs);
