#include "ConvolutionReference.h"

#include "dsp/CCircuitFir.h"
#include "dsp/CSpectralDelayLine.h"
#include "dsp/PartitionSum.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

using namespace Ferrowind::Dsp;

using namespace convref;

namespace {

struct Sizes
{
	int N, irLength, L, start;
};

// The engine's size first (latency 127), then smaller and odd layouts: a start offset, a single
// partition, two partitions, two-sample and one-sample partitions.
const Sizes kSizes[] = {
    {2048, 2048, 64, 0}, {256, 256, 16, 0}, {512, 128, 32, 128}, {64, 64, 64, 0},
    {64, 32, 16, 0},     {16, 16, 2, 0},    {8, 8, 1, 0},
};

constexpr int kRate = 48000;

std::unique_ptr<CCircuitFir> makeFir (const Sizes& s, const std::vector<double>& response)
{
	auto fir = std::make_unique<CCircuitFir> (CCircuitFir::CircuitRole::GainNetwork, kRate, 0, s.N,
	                                          s.irLength, s.L, s.start);
	fir->setSynthesisedResponse (response.data (), static_cast<int> (response.size ()));
	fir->setDecay (0.0, kRate);
	fir->setGain (1.0);
	return fir;
}

std::vector<double> run (CCircuitFir& fir, const std::vector<double>& x, int from = 0, int to = -1)
{
	if (to < 0)
		to = static_cast<int> (x.size ());
	std::vector<double> y;
	for (int t = from; t < to; ++t)
	{
		fir.processSample (x[t]);
		y.push_back (fir.output ());
	}
	return y;
}

std::vector<double> tapsInUse (const std::vector<double>& working, const Sizes& s)
{
	return {working.begin () + s.start, working.begin () + s.start + s.irLength};
}

std::vector<double> workingOf (const std::vector<double>& synthesised, const Sizes& s, double scale)
{
	std::vector<double> w (s.N, 0.0);
	for (int i = s.start; i < s.start + s.irLength; ++i)
		w[i] = scale * synthesised[i];
	return w;
}

TEST (CircuitFir, MatchesDirectConvolutionWithLatencyTwoLMinusOne)
{
	double worstRelative = 0.0;
	for (const auto& s : kSizes)
	{
		const auto h = randomVector (s.N, 11u + s.N + s.L);
		const auto x = randomVector (2 * s.irLength + 3 * s.L + 5, 7u + s.L);
		auto fir = makeFir (s, h);
		ASSERT_EQ (fir->latency (), 2 * s.L - 1);
		const auto y = run (*fir, x);
		const auto expected = directConvolution (x, tapsInUse (h, s), 2 * s.L - 1);
		const double err = maxAbsDifference (y, expected);
		const double scale = maxAbs (expected);
		EXPECT_LT (err, 1e-13 * s.irLength) << "N " << s.N << " L " << s.L << " start " << s.start;
		EXPECT_GT (scale, 0.5);
		worstRelative = std::max (worstRelative, err / scale);
	}
	std::printf ("partitioned vs direct convolution: worst max|error| / max|output| = %.3g\n",
	             worstRelative);
}

TEST (CircuitFir, ImpulseComesOutAfterLatencyPlusTapDelay)
{
	struct Case
	{
		int tap;
		double height;
		int impulseAt;
	};
	const Case cases[] = {{0, 1.0, 0}, {100, 0.5, 37}, {2047, -2.0, 3 * 64 + 5}};
	const Sizes s = kSizes[0];
	for (const auto& c : cases)
	{
		std::vector<double> h (s.N, 0.0);
		h[c.tap] = c.height;
		auto fir = makeFir (s, h);
		std::vector<double> x (c.impulseAt + 127 + c.tap + 200, 0.0);
		x[c.impulseAt] = 1.0;
		const auto y = run (*fir, x);
		for (int t = 0; t < static_cast<int> (y.size ()); ++t)
			EXPECT_NEAR (y[t], t == c.impulseAt + 127 + c.tap ? c.height : 0.0, 1e-13)
			    << "tap " << c.tap << " t " << t;
	}
}

TEST (CircuitFir, ConstantInputGivesSumOfTaps)
{
	const Sizes s = kSizes[0];
	auto h = randomVector (s.N, 5u);
	double sum = 0.0;
	for (double v : h)
		sum += v;
	auto fir = makeFir (s, h);
	const auto y = run (*fir, std::vector<double> (s.irLength + 127 + 300, 1.0));
	for (int t = s.irLength + 127; t < static_cast<int> (y.size ()); ++t)
		ASSERT_NEAR (y[t], sum, 1e-11) << t;
}

TEST (CircuitFir, FirstOutputsAreZeroWhateverTheInput)
{
	const Sizes s = kSizes[0];
	auto fir = makeFir (s, randomVector (s.N, 3u));
	const auto y = run (*fir, randomVector (127, 4u, 100.0));
	for (double v : y)
		EXPECT_EQ (v, 0.0);
}

TEST (CircuitFir, ResponseChangeMidBlockTakesOverPartitionByPartition)
{
	for (const auto& s : kSizes)
	{
		const auto a = randomVector (s.N, 21u + s.L);
		const auto b = randomVector (s.N, 22u + s.L);
		// A change inside a block, then a gain change inside another one.
		const int firstChange = s.irLength + 3 * s.L + s.L / 2 + 1;
		const int secondChange = firstChange + s.irLength / 2 + s.L / 3 + 1;
		const int T = secondChange + 2 * s.irLength + 4 * s.L;
		const auto x = randomVector (T, 23u + s.L);

		auto fir = makeFir (s, a);
		std::vector<double> y = run (*fir, x, 0, firstChange);
		fir->setSynthesisedResponse (b.data (), s.N);
		const auto y2 = run (*fir, x, firstChange, secondChange);
		fir->setGain (-0.5);
		const auto y3 = run (*fir, x, secondChange, T);
		y.insert (y.end (), y2.begin (), y2.end ());
		y.insert (y.end (), y3.begin (), y3.end ());

		const std::vector<ResponseChange> changes = {{0, workingOf (a, s, 1.0)},
		                                             {firstChange, workingOf (b, s, 1.0)},
		                                             {secondChange, workingOf (b, s, -0.5)}};
		const auto expected = takeoverReference (x, changes, s.irLength, s.L, s.start);
		EXPECT_LT (maxAbsDifference (y, expected), 1e-13 * s.irLength)
		    << "N " << s.N << " L " << s.L;

		// Once every partition has been gathered after the last change, the output is the plain
		// convolution with the last response.
		const int settled = (secondChange / s.L + s.irLength / s.L + 3) * s.L;
		const auto steady =
		    directConvolution (x, tapsInUse (workingOf (b, s, -0.5), s), 2 * s.L - 1);
		EXPECT_LT (maxAbsDifference (y, steady, settled, T), 1e-13 * s.irLength)
		    << "N " << s.N << " L " << s.L;

		if (s.L > 2)
		{
			// The reference tells a change taken mid-block from one taken at the next block.
			auto late = changes;
			late[1].time = (firstChange / s.L + 1) * s.L;
			late[2].time = (secondChange / s.L + 1) * s.L;
			EXPECT_GT (
			    maxAbsDifference (expected, takeoverReference (x, late, s.irLength, s.L, s.start)),
			    1e-3);
		}
	}
}

// A partition gathered with the taps it had when last transformed may keep its old spectrum;
// one gathered with other taps, or with a mix from a change inside its block, may not. Back to
// the first response halfway through the takeover, and once more after it completed.
TEST (CircuitFir, ReturnToAnEarlierResponseTakesOverLikeAnyChange)
{
	for (const auto& s : kSizes)
	{
		const auto a = randomVector (s.N, 41u + s.L);
		const auto b = randomVector (s.N, 42u + s.L);
		const int toB = 2 * s.irLength + s.L / 2 + 1;
		const int backToA = toB + s.irLength / 2 + s.L / 3 + 1;
		const int toBAgain = backToA + 2 * s.irLength + 2 * s.L + s.L / 4;
		const int T = toBAgain + 2 * s.irLength + 4 * s.L;
		const auto x = randomVector (T, 43u + s.L);

		auto fir = makeFir (s, a);
		std::vector<double> y;
		int t = 0;
		for (const auto& [until, next] :
		     {std::pair (toB, &b), std::pair (backToA, &a), std::pair (toBAgain, &b)})
		{
			const auto part = run (*fir, x, t, until);
			y.insert (y.end (), part.begin (), part.end ());
			fir->setSynthesisedResponse (next->data (), s.N);
			t = until;
		}
		const auto tail = run (*fir, x, t, T);
		y.insert (y.end (), tail.begin (), tail.end ());

		const std::vector<ResponseChange> changes = {{0, workingOf (a, s, 1.0)},
		                                             {toB, workingOf (b, s, 1.0)},
		                                             {backToA, workingOf (a, s, 1.0)},
		                                             {toBAgain, workingOf (b, s, 1.0)}};
		const auto expected = takeoverReference (x, changes, s.irLength, s.L, s.start);
		EXPECT_LT (maxAbsDifference (y, expected), 1e-13 * s.irLength)
		    << "N " << s.N << " L " << s.L << " start " << s.start;
	}
}

TEST (CircuitFir, SilentUntilSetDecayThenTakesOver)
{
	const Sizes s = kSizes[0];
	const auto h = randomVector (s.N, 31u);
	CCircuitFir fir (0.5, 0.5, 0.5, kRate, 1, s.N, s.irLength, s.L, s.start);
	fir.setSynthesisedResponse (h.data (), s.N);
	fir.setGain (1.0);
	const int decayAt = 3 * s.irLength + 40;
	const int T = decayAt + 2 * s.irLength + 256;
	const auto x = randomVector (T, 32u);
	auto y = run (fir, x, 0, decayAt);
	for (double v : y)
		ASSERT_EQ (v, 0.0);
	fir.setDecay (0.0, kRate);
	const auto rest = run (fir, x, decayAt, T);
	y.insert (y.end (), rest.begin (), rest.end ());
	const auto expected =
	    takeoverReference (x, {{decayAt, workingOf (h, s, 1.0)}}, s.irLength, s.L, s.start);
	EXPECT_LT (maxAbsDifference (y, expected), 1e-10);
	EXPECT_GT (maxAbs (y), 1.0);
}

TEST (CircuitFir, WorkingResponseIsWindowTimesGainTimesSynthesised)
{
	struct Case
	{
		Sizes sizes;
		double rate;
		int sampleRate;
		double gain;
	};
	const Case cases[] = {
	    {{2048, 2048, 64, 0}, 0.0, 44100, 1.0},
	    {{2048, 2048, 64, 0}, 3000.0, 48000, 0.25},
	    {{512, 128, 32, 128}, 500.0, 96000, -1.5},
	};
	for (const auto& c : cases)
	{
		const Sizes& s = c.sizes;
		const auto h = randomVector (s.N, 41u);
		CCircuitFir fir (CCircuitFir::CircuitRole::Coupling, c.sampleRate, 0, s.N, s.irLength, s.L,
		                 s.start);
		fir.setSynthesisedResponse (h.data (), s.N);
		fir.setDecay (c.rate, c.sampleRate);
		fir.setGain (c.gain);
		for (int i = 0; i < s.N; ++i)
		{
			const bool inUse = i >= s.start && i < s.start + s.irLength;
			const double expected =
			    inUse ? std::exp (-i * c.rate / c.sampleRate) * c.gain * h[i] : 0.0;
			ASSERT_NEAR (fir.workingResponse ()[i], expected, 1e-15)
			    << "rate " << c.rate << " tap " << i;
		}
	}
}

TEST (CircuitFir, ShortSynthesisedResponseIsZeroPadded)
{
	const Sizes s = kSizes[1];
	CCircuitFir fir (CCircuitFir::CircuitRole::Cathode, kRate, 0, s.N, s.irLength, s.L, s.start);
	const auto longer = randomVector (s.N, 51u);
	fir.setSynthesisedResponse (longer.data (), s.N);
	const double shorter[3] = {1.0, 2.0, 3.0};
	fir.setSynthesisedResponse (shorter, 3);
	fir.setDecay (0.0, kRate);
	for (int i = 0; i < s.N; ++i)
		ASSERT_EQ (fir.workingResponse ()[i], i < 3 ? shorter[i] : 0.0) << i;
	// More taps than the response holds are cut at N.
	std::vector<double> tooMany (2 * s.N, 1.0);
	fir.setSynthesisedResponse (tooMany.data (), 2 * s.N);
	EXPECT_EQ (fir.workingResponse ()[s.N - 1], 1.0);
}

// The delay line's own storage order against its definition on a ring of C bins: position q
// holds bin q mod B of slot q / B; the sum pairs signal slot (q - kB) with partition slot k + 1.
TEST (SpectralDelayLine, MatchesRingDefinition)
{
	using C = std::complex<double>;
	struct Case
	{
		int ringSize, bins;
		bool sequential;
	};
	const Case cases[] = {
	    {2048, 64, true}, {1024, 32, false}, {32, 16, true}, {8, 8, false}, {16, 1, true}};
	for (const auto& c : cases)
	{
		CSpectralDelayLine line (c.ringSize, c.bins);
		std::vector<C> signal (c.ringSize), partition (c.ringSize);
		std::mt19937 rng (c.ringSize + c.bins);
		std::uniform_real_distribution<double> d (-1.0, 1.0);
		std::uniform_int_distribution<int> pos (0, c.ringSize - 1);
		double worst = 0.0;
		for (int n = 0; n < 5 * c.ringSize; ++n)
		{
			const int q = c.sequential ? n % c.ringSize : pos (rng);
			const C s (d (rng), d (rng)), h (d (rng), d (rng));
			signal[q] = s;
			partition[q] = h;
			const int m = q % c.bins;
			C expected = 0.0;
			for (int k = 0; k < c.ringSize / c.bins; ++k)
			{
				const C S = signal[((q - k * c.bins) % c.ringSize + c.ringSize) % c.ringSize];
				const C P = partition[(c.bins + m + k * c.bins) % c.ringSize];
				expected += m == 0 ? C (S.real () * P.real (), S.imag () * P.imag ()) : S * P;
			}
			const C got = line.process (q, s, h);
			worst = std::max (worst, std::abs (got - expected));
		}
		EXPECT_LT (worst, 1e-13) << c.ringSize << "/" << c.bins;
	}
}

} // namespace

// Zero partitions are left out of the sum, so the line must notice each partition turning zero
// or non-zero again, bin by bin: epochs in which a changing set of partitions is silent.
TEST (SpectralDelayLine, FollowsPartitionsTurningZeroAndBack)
{
	using C = std::complex<double>;
	constexpr int kRing = 2048, kBins = 64, kParts = kRing / kBins;
	CSpectralDelayLine line (kRing, kBins);
	std::vector<C> signal (kRing), partition (kRing);
	std::mt19937 rng (29u);
	std::uniform_real_distribution<double> d (-1.0, 1.0);
	// Which partitions are non-zero in each epoch: none, the first half, only the last, every
	// fifth, all, the first half again.
	const std::vector<std::function<bool (int)>> epochs = {
	    [] (int) { return false; },
	    [] (int k) { return k < kParts / 2; },
	    [] (int k) { return k == kParts - 1; },
	    [] (int k) { return k % 5 == 2; },
	    [] (int) { return true; },
	    [] (int k) { return k < kParts / 2; },
	};
	for (size_t e = 0; e < epochs.size (); ++e)
	{
		double worst = 0.0;
		for (int n = 0; n < 2 * kRing; ++n)
		{
			const int q = n % kRing;
			// The bin stored at slot q / B belongs to partition q / B - 1.
			const int part = (q / kBins + kParts - 1) % kParts;
			const C s (d (rng), d (rng));
			// A live partition keeps some exactly zero bins.
			const C h = epochs[e](part) && n % 7 != 3 ? C (d (rng), d (rng)) : C (0.0, 0.0);
			signal[q] = s;
			partition[q] = h;
			const int m = q % kBins;
			C expected = 0.0;
			for (int k = 0; k < kParts; ++k)
			{
				const C S = signal[((q - k * kBins) % kRing + kRing) % kRing];
				const C P = partition[(kBins + m + k * kBins) % kRing];
				expected += m == 0 ? C (S.real () * P.real (), S.imag () * P.imag ()) : S * P;
			}
			const C got = line.process (q, s, h);
			worst = std::max (worst, std::abs (got - expected));
		}
		EXPECT_LT (worst, 1e-13) << "epoch " << e;
	}
}

// A block in one pass gives the very bits of B calls one bin at a time, with and without new
// partition bins, while partitions fall silent and come back.
TEST (SpectralDelayLine, BlockPassMatchesBinByBinBitForBit)
{
	using C = std::complex<double>;
	struct Case
	{
		int ringSize, bins;
	};
	const Case cases[] = {{2048, 64}, {1024, 32}, {256, 8}, {32, 16}, {16, 2}, {16, 1}, {8, 8}};
	for (const auto& c : cases)
	{
		const int parts = c.ringSize / c.bins;
		CSpectralDelayLine byBin (c.ringSize, c.bins), byBlock (c.ringSize, c.bins);
		std::mt19937 rng (c.ringSize * 7 + c.bins);
		std::uniform_real_distribution<double> d (-1.0, 1.0);
		std::vector<C> signal (c.bins), partition (c.bins), sums (c.bins);
		int mismatches = 0;
		for (int block = 0; block < 6 * parts; ++block)
		{
			const int first = block * c.bins;
			const int part = (block % parts + parts - 1) % parts;
			// Silent partitions in the second third, and blocks that keep the stored ones.
			const bool silent = block / (2 * parts) == 1 && part % 3 != 0;
			const bool keep = block % 5 == 4;
			for (int p = 0; p < c.bins; ++p)
			{
				signal[p] = C (d (rng), d (rng));
				partition[p] = silent ? C (0.0, -0.0) : C (d (rng), d (rng));
			}
			byBlock.processBlock (first, signal.data (), keep ? nullptr : partition.data (),
			                      sums.data ());
			for (int p = 0; p < c.bins; ++p)
			{
				const C one = keep ? byBin.process (first + p, signal[p])
				                   : byBin.process (first + p, signal[p], partition[p]);
				if (std::memcmp (&one, &sums[p], sizeof (C)) != 0)
					++mismatches;
			}
		}
		EXPECT_EQ (mismatches, 0) << c.ringSize << "/" << c.bins;
	}
}

// The kernels of the block pass, side by side on the same rows: AVX2 must give the bits of SSE2.
TEST (SpectralDelayLine, KernelsAgreeBitForBit)
{
	const char* force = std::getenv ("FERROWIND_FORCE_SSE2");
	const bool forced = force != nullptr && std::string (force) == "1";
	__builtin_cpu_init ();
	const bool avx2 = __builtin_cpu_supports ("avx2");
	EXPECT_STREQ (CSpectralDelayLine::kernelName (), avx2 && !forced ? "avx2" : "sse2");
	if (!avx2)
		GTEST_SKIP () << "no AVX2 on this processor";

	constexpr int kParts = 32, kBins = 64;
	const auto values = randomVector (5 * kParts * kBins, 51u);
	const double* v = values.data ();
	const int chunks[] = {0, 2, 3, 7};
	// Signal rows 0 .. K - 1 as the line hands them over, from several starting points.
	for (int newest = 0; newest < kParts; newest += 5)
	{
		const double* sr = v + newest * kBins;
		const double* si = sr + kParts * kBins;
		std::vector<double> sse2 (2 * kBins), avx (2 * kBins);
		PartitionSumBlock block {sr, si,    v + 3 * kParts * kBins, v + 4 * kParts * kBins, chunks,
		                         4,  kBins, sse2.data (),           sse2.data () + kBins};
		partitionSumsSse2 (block, kBins);
		block.sumRe = avx.data ();
		block.sumIm = avx.data () + kBins;
		partitionSumsAvx2 (block, kBins);
		EXPECT_EQ (std::memcmp (sse2.data (), avx.data (), sizeof (double) * 2 * kBins), 0)
		    << "newest row " << newest;
	}
}
