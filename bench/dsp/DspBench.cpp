// Per-sample cost of the convolution blocks as the engine runs them, and the FFT sizes in use.

#include "dsp/ARFFT.h"
#include "dsp/BRFFT.h"
#include "dsp/CCabConvolver.h"
#include "dsp/CCircuitFir.h"
#include "dsp/CabinetProgramMap.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

using namespace Ferrowind::Dsp;

namespace CabinetBank = Ferrowind::CabinetBank;

namespace {

// Uniform values in [-1, 1) from a fixed seed, so every run works on the same data.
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
void runPerSample (benchmark::State& state, CPartitionedConvolver& block)
{
	// The index wraps with & 4095, which works only because the input holds a power-of-two count
	// of 4096 samples.
	const auto input = noise (4096, 1u);
	size_t i = 0;
	double sink = 0.0;
	for (auto _ : state)
	{
		block.processSample (input[i]);
		// Summing the output keeps the compiler from dropping the convolution work.
		sink += block.output ();
		i = (i + 1) & 4095;
	}
	benchmark::DoNotOptimize (sink);
	state.SetItemsProcessed (state.iterations ());
}

void BM_CircuitFir2048 (benchmark::State& state)
{
	CCircuitFir fir (CCircuitFir::CircuitRole::GainNetwork, 48000, 0, 2048, 2048, 64, 0);
	const auto response = noise (2048, 2u);
	// A 2048-value noise response, with decay 0 and gain 1 set before timing starts.
	fir.setSynthesisedResponse (response.data (), 2048);
	fir.setDecay (0.0, 48000);
	fir.setGain (1.0);
	runPerSample (state, fir);
}
BENCHMARK (BM_CircuitFir2048);

void BM_CabConvolver1024 (benchmark::State& state)
{
	std::vector<double> bank (static_cast<size_t> (CabinetBank::kTableCount) *
	                          CabinetBank::kTableLength);
	const auto tables = noise (21 * CabinetBank::kTableLength, 3u);
	// Noise fills tables 1 to 20 and leaves table 0 zero; the copy fits only if kTableCount is at
	// least 21.
	std::copy (tables.begin () + CabinetBank::kTableLength, tables.end (),
	           bank.begin () + CabinetBank::kTableLength);
	CCabConvolver cab (bank.data (), 1, 48000, 1, 1024, 1024, 32, 0);
	cab.setComponentDecay (0.0, 0.0, 0.0, 48000);
	cab.setComponentGains (1.0, 0.5, 0.8);
	runPerSample (state, cab);
}
BENCHMARK (BM_CabConvolver1024);

void BM_ForwardFft (benchmark::State& state)
{
	const int N = static_cast<int> (state.range (0));
	ARFFT fft (N);
	const auto input = noise (N, 4u);
	for (auto _ : state)
	{
		fft.forward (input.data ());
		benchmark::DoNotOptimize (fft.frequencyBuffer ());
		benchmark::ClobberMemory ();
	}
}
BENCHMARK (BM_ForwardFft)->Arg (64)->Arg (128)->Arg (2048);

void BM_BackwardFft (benchmark::State& state)
{
	const int N = static_cast<int> (state.range (0));
	BRFFT fft (N);
	ARFFT source (N);
	const auto input = noise (N, 5u);
	source.forward (input.data ());
	// Only the first N/2 + 1 bins are used below, the non-redundant half of a real signal's
	// spectrum.
	std::vector<RFFT::Complex> spectrum (source.frequencyBuffer (), source.frequencyBuffer () + N);
	std::vector<RFFT::Complex> work (N);
	for (auto _ : state)
	{
		// The copy runs inside the timed loop, so each pass starts from the same spectrum and its
		// cost is counted.
		std::copy (spectrum.begin (), spectrum.begin () + N / 2 + 1, work.begin ());
		fft.backward (work.data ());
		fft.normalize ();
		benchmark::DoNotOptimize (fft.timeBuffer ());
		benchmark::ClobberMemory ();
	}
}
BENCHMARK (BM_BackwardFft)->Arg (64)->Arg (128)->Arg (2048);

} // namespace

// Switching cabinet program: three table bindings and one mix of 1,024 taps, on the audio thread.
void BM_CabLoadProgram (benchmark::State& state)
{
	// Every table holds the constant 0.25, so only the cost of switching is measured, not the
	// content.
	const std::vector<double> bank (size_t (CabinetBank::kTableCount) * CabinetBank::kTableLength,
	                                0.25);
	CCabConvolver cabinet (bank.data (), 0, 48000, 1, 1024, 1024, 32, 0);
	cabinet.setComponentDecay (0, 0, 0, 48000);
	int program = 0;
	for (auto _ : state)
	{
		cabinet.loadProgram (program, 48000);
		// Steps by 37 modulo kProgramCount, so consecutive loads land on programs far apart rather
		// than on neighbours.
		program = (program + 37) % CabinetBank::kProgramCount;
		benchmark::ClobberMemory ();
	}
}
BENCHMARK (BM_CabLoadProgram);
