// Cost of one response synthesis, as the engine pays it on the audio thread when a knob moves:
// one tone stack per evaluation form (second, third and fourth order) and one gain network.

#include "dsp/CCircuitFir.h"

#include <benchmark/benchmark.h>

using namespace Ferrowind::Dsp;

namespace {

constexpr int kRate = 48000;

// Alternating knob positions, so no two syntheses in a row are the same.
double knob (benchmark::IterationCount i) { return (i & 1) ? 0.35 : 0.65; }

void BM_SelectToneStack (benchmark::State& state)
{
	const int model = static_cast<int> (state.range (0));
	CCircuitFir fir (0.5, 0.5, 0.5, kRate, 0, 2048, 2048, 64, 0);
	benchmark::IterationCount i = 0;
	for (auto _ : state)
	{
		fir.selectToneStack (model, 0, knob (i), 0.5, 0.5, 1.0, kRate);
		benchmark::DoNotOptimize (fir.workingResponse ());
		benchmark::ClobberMemory ();
		++i;
	}
}
// 11: second order, 0: third order, 2: fourth order.
BENCHMARK (BM_SelectToneStack)->Arg (11)->Arg (0)->Arg (2)->Unit (benchmark::kMicrosecond);

void BM_SelectGainNetwork (benchmark::State& state)
{
	CCircuitFir fir (CCircuitFir::CircuitRole::GainNetwork, kRate, 0, 2048, 2048, 64, 0);
	benchmark::IterationCount i = 0;
	for (auto _ : state)
	{
		fir.selectGainNetwork (0, 0, knob (i), kRate);
		benchmark::DoNotOptimize (fir.workingResponse ());
		benchmark::ClobberMemory ();
		++i;
	}
}
BENCHMARK (BM_SelectGainNetwork)->Unit (benchmark::kMicrosecond);

} // namespace
