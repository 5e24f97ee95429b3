// The partition sum, the convolvers' hot loop: one block of bins over all partitions, through
// the delay line as the convolvers call it and through each kernel alone.
//
// Counted work: per bin and partition one complex product (4 multiplications, 2 additions) and
// its addition to a partial sum (2 additions), 8 floating-point operations; the final adding of
// the partial sums and the packed bin 0 are not counted. "flops" is that count per second of CPU
// time; the core's AVX2 peak is 16 double operations per cycle (two 4-lane multiply and two
// 4-lane add pipes, or two 4-lane fused multiply-adds).

#include "dsp/AlignedArray.h"
#include "dsp/CSpectralDelayLine.h"
#include "dsp/PartitionSum.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <complex>
#include <random>
#include <vector>

using namespace Ferrowind::Dsp;

namespace {

using Complex = std::complex<double>;

std::vector<double> noise (int n, unsigned seed)
{
	std::mt19937 rng (seed);
	std::uniform_real_distribution<double> d (-1.0, 1.0);
	std::vector<double> v (n);
	for (auto& x : v)
		x = d (rng);
	return v;
}

void countWork (benchmark::State& state, int bins, int partitions)
{
	state.counters["flops"] =
	    benchmark::Counter (8.0 * bins * partitions * static_cast<double> (state.iterations ()),
	                        benchmark::Counter::kIsRate);
	state.SetLabel (CSpectralDelayLine::kernelName ());
}

// The delay line as a convolver drives it: ring size and bins from the arguments, partitions
// 0 .. live - 1 non-zero (circuit filters use 16 of 32, the cabinet all 32), a new signal row
// each block. Counted: the live partitions' products, as below.
void BM_DelayLineBlock (benchmark::State& state)
{
	const int ring = static_cast<int> (state.range (0));
	const int bins = static_cast<int> (state.range (1));
	const int live = static_cast<int> (state.range (2));
	const int parts = ring / bins;
	CSpectralDelayLine line (ring, bins);
	const auto values = noise (4 * ring, 7u);
	std::vector<Complex> signal (bins), partition (bins), sums (2 * bins);
	// Fill every slot once, the silent partitions with zeros.
	for (int block = 0; block < parts; ++block)
	{
		const int part = (block + parts - 1) % parts;
		for (int b = 0; b < bins; ++b)
		{
			const int i = 4 * (block * bins + b);
			signal[b] = Complex (values[i], values[i + 1]);
			partition[b] = part < live ? Complex (values[i + 2], values[i + 3]) : Complex ();
		}
		line.processBlock (block * bins, signal.data (), partition.data (), sums.data ());
	}
	// Then as the convolver runs: a new signal row written in place, the partitions kept (as
	// between response changes), the block's sums.
	std::vector<double> sumRe (bins), sumIm (bins);
	int block = 0;
	for (auto _ : state)
	{
		const int position = block * bins;
		const CSpectralDelayLine::Row row = line.signalRow (position);
		for (int b = 0; b < bins; ++b)
		{
			row.re[b] = values[4 * (position + b)];
			row.im[b] = values[4 * (position + b) + 1];
		}
		line.signalRowWritten (position);
		line.sumBlock (position, sumRe.data (), sumIm.data ());
		benchmark::DoNotOptimize (sumRe.data ());
		benchmark::DoNotOptimize (sumIm.data ());
		benchmark::ClobberMemory ();
		block = (block + 1) % parts;
	}
	countWork (state, bins, (live + 3) / 4 * 4);
}
BENCHMARK (BM_DelayLineBlock)
    ->ArgNames ({"ring", "bins", "live"})
    ->Args ({2048, 64, 16})
    ->Args ({2048, 64, 32})
    ->Args ({1024, 32, 32});

// One kernel alone on rows in place: 64 bins over 32 partitions (or the first 16, in L1),
// laid out as the delay line keeps them: signal rows twice, each array on a cache-line boundary
// and two lines after the one before.
template <void (*Kernel) (const PartitionSumBlock&, int)>
void BM_PartitionSumKernel (benchmark::State& state)
{
	constexpr int kParts = 32, kBins = 64, kSkew = 16;
	const int live = static_cast<int> (state.range (0));
	constexpr int kSignal = 2 * kParts * kBins + kSkew, kPartition = kParts * kBins + kSkew;
	const auto values = noise (2 * kSignal + 2 * kPartition, 9u);
	auto rows = makeAlignedArray<double> (values.size ());
	std::copy (values.begin (), values.end (), rows.get ());
	const double* v = rows.get ();
	std::vector<int> chunks (live / 4);
	for (int c = 0; c < live / 4; ++c)
		chunks[c] = c;
	auto sums = makeAlignedArray<double> (2 * kBins);
	int newest = 0;
	for (auto _ : state)
	{
		const double* sr = v + newest * kBins;
		const PartitionSumBlock block {
		    sr,       sr + kSignal, v + 2 * kSignal, v + 2 * kSignal + kPartition, chunks.data (),
		    live / 4, kBins,        sums.get (),     sums.get () + kBins};
		Kernel (block, kBins);
		benchmark::DoNotOptimize (sums.get ());
		benchmark::ClobberMemory ();
		newest = (newest + 1) & (kParts - 1);
	}
	state.counters["flops"] =
	    benchmark::Counter (8.0 * kBins * live * static_cast<double> (state.iterations ()),
	                        benchmark::Counter::kIsRate);
}
BENCHMARK (BM_PartitionSumKernel<partitionSumsSse2>)
    ->Name ("BM_PartitionSumKernel/sse2")
    ->ArgName ("live")
    ->Arg (16)
    ->Arg (32);

void BM_PartitionSumKernelAvx2 (benchmark::State& state)
{
	__builtin_cpu_init ();
	if (!__builtin_cpu_supports ("avx2"))
	{
		state.SkipWithError ("no AVX2 on this processor");
		return;
	}
	BM_PartitionSumKernel<partitionSumsAvx2> (state);
}
BENCHMARK (BM_PartitionSumKernelAvx2)
    ->Name ("BM_PartitionSumKernel/avx2")
    ->ArgName ("live")
    ->Arg (16)
    ->Arg (32);

} // namespace
