// The live chain's convolver: the exact convolution with no delay from the first sample on, a new
// response taking over by a linear crossfade once its partitions are transformed, a few per
// block.

#include "dsp/CLiveConvolver.h"
#include "dsp/DotProduct.h"

#include "tests/common/CountingAllocator.h"
#include "tests/dsp/ConvolutionReference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace Ferrowind::Dsp;
using convref::randomVector;

namespace {

using Signal = std::vector<double>;

Signal convolve (const Signal& x, const Signal& h) { return convref::directConvolution (x, h, 0); }

// Input within [-1, 1]: no output exceeds the sum of the taps' magnitudes.
double tolerance (const Signal& h)
{
	double sum = 0.0;
	for (double v : h)
		sum += std::abs (v);
	return 1e-12 * std::max (sum, 1.0);
}

double fadeGain (int pos, int length) { return (pos + 0.5) / length; }

// Block ends from a response given (no crossfade under way) to the start of its crossfade: the
// partitions of L up to tap 4L all at the first, then those of 4L one a block end; at least one.
int blocksToStart (int taps, int L)
{
	const int shortRows = std::clamp ((std::min (taps, 4 * L) + L - 1) / L - 1, 0, 3);
	const int longRows = std::max (0, (taps + 4 * L - 1) / (4 * L) - 1);
	return std::max (1, (shortRows > 0 ? 1 : 0) + longRows);
}

TEST (LiveConvolver, IsTheConvolutionWithoutDelay)
{
	struct Case
	{
		int L, maxTaps, taps, fadeBlocks;
	};
	// One tap, fewer than L, exactly L, one partition more, several, all; a response given to a
	// convolver that has heard nothing is in force at once, whatever its fade.
	const Case cases[] = {{8, 64, 1, 0},     {8, 64, 64, 0},       {16, 300, 300, 2},
	                      {32, 2048, 1, 0},  {32, 2048, 31, 0},    {32, 2048, 32, 4},
	                      {32, 2048, 33, 0}, {32, 2048, 300, 0},   {32, 2048, 2048, 0},
	                      {64, 8192, 1, 0},  {64, 8192, 63, 0},    {64, 8192, 64, 0},
	                      {64, 8192, 65, 0}, {64, 8192, 1000, 16}, {64, 8192, 8192, 0}};
	for (const auto& c : cases)
	{
		CLiveConvolver conv (c.maxTaps, c.L);
		const Signal h = randomVector (c.taps, 100u + c.taps);
		const Signal x = randomVector (c.taps + 4 * c.L + 300, 7u);
		const Signal y = convolve (x, h);
		conv.setResponse (h.data (), c.taps, c.fadeBlocks);
		EXPECT_EQ (conv.latency (), 0);
		EXPECT_FALSE (conv.changing ());
		for (size_t n = 0; n < x.size (); ++n)
		{
			conv.processSample (x[n]);
			ASSERT_NEAR (conv.output (), y[n], tolerance (h))
			    << "L " << c.L << ", " << c.taps << " taps, sample " << n;
		}
	}
}

TEST (LiveConvolver, CrossfadesOnceThePartitionsAreReady)
{
	struct Case
	{
		int L, maxTaps, tapsA, tapsB, fadeBlocks, askAt;
	};
	const Case cases[] = {
	    {32, 512, 300, 500, 4, 1017},    // mid-block, ready at the next block end
	    {32, 2048, 100, 2048, 3, 1500},  // 3 short and 15 long partitions: 16 block ends
	    {64, 8192, 8192, 4000, 0, 3000}, // a switch, 3 and 15: 16 block ends
	    {64, 256, 50, 60, 0, 640},       // asked at a block start: the switch at its end
	    {64, 8192, 3000, 8192, 2, 9001}, // 3 and 31 partitions: 32 block ends
	};
	for (const auto& c : cases)
	{
		CLiveConvolver conv (c.maxTaps, c.L);
		const Signal a = randomVector (c.tapsA, 11u), b = randomVector (c.tapsB, 12u);
		const int start = (c.askAt / c.L + blocksToStart (c.tapsB, c.L)) * c.L;
		const int fade = c.fadeBlocks * c.L;
		const Signal x = randomVector (start + fade + 3 * c.L, 5u);
		const Signal ya = convolve (x, a), yb = convolve (x, b);
		const double tol = std::max (tolerance (a), tolerance (b));
		conv.setResponse (a.data (), c.tapsA, 0);
		for (int n = 0; n < static_cast<int> (x.size ()); ++n)
		{
			if (n == c.askAt)
				conv.setResponse (b.data (), c.tapsB, c.fadeBlocks);
			conv.processSample (x[n]);
			double expected = ya[n];
			if (n >= start + fade)
				expected = yb[n];
			else if (n >= start)
				expected = ya[n] + fadeGain (n - start, fade) * (yb[n] - ya[n]);
			ASSERT_NEAR (conv.output (), expected, tol)
			    << "case L " << c.L << " ask " << c.askAt << ", sample " << n;
			// The next sample is the first of the crossfade once the response is no longer waiting.
			const bool asked = n >= c.askAt;
			ASSERT_EQ (conv.waiting (), asked && n + 1 < start) << n;
			ASSERT_EQ (conv.changing (), asked && n + 1 < start + fade) << n;
		}
	}
}

// Responses given at sample `at` (before it is fed); crossfades expected from `start` over
// `length` samples, from one response to another.
struct Given
{
	int at, response, fadeBlocks;
};
struct Fade
{
	int start, length, from, to;
};

void expectTimeline (int L, const std::vector<Given>& given, const std::vector<Fade>& fades,
                     int shortTaps = 0)
{
	// 3 short and 2 long partitions: three block ends each; response 2 may be shorter.
	constexpr int kTaps = 300;
	std::vector<Signal> h, y;
	const Signal x = randomVector (fades.back ().start + fades.back ().length + 2 * L, 3u);
	for (unsigned r = 0; r < 5; ++r)
	{
		h.push_back (randomVector (r == 2 && shortTaps > 0 ? shortTaps : kTaps, 40u + r));
		y.push_back (convolve (x, h.back ()));
	}
	CLiveConvolver conv (kTaps, L);
	for (int n = 0; n < static_cast<int> (x.size ()); ++n)
	{
		for (const auto& g : given)
			if (g.at == n)
				conv.setResponse (h[g.response].data (), static_cast<int> (h[g.response].size ()),
				                  g.fadeBlocks);
		conv.processSample (x[n]);
		double expected = y[given.front ().response][n];
		for (const auto& f : fades)
			if (n >= f.start + f.length)
				expected = y[f.to][n];
			else if (n >= f.start)
				expected =
				    y[f.from][n] + fadeGain (n - f.start, f.length) * (y[f.to][n] - y[f.from][n]);
		ASSERT_NEAR (conv.output (), expected, tolerance (h[0])) << "sample " << n;
	}
	EXPECT_FALSE (conv.changing ());
}

TEST (LiveConvolver, AResponseGivenDuringACrossfadeWaitsAndTheLatestWins)
{
	// 1 ready at block ends 1024, 1056, 1088 and fades in until 1152; 2 is replaced by 3 before
	// it is taken in, whose partitions are done at 1152, 1184, 1216.
	expectTimeline (32, {{0, 0, 0}, {1000, 1, 2}, {1100, 2, 2}, {1100, 3, 2}},
	                {{1088, 64, 0, 1}, {1216, 64, 1, 3}});
}

TEST (LiveConvolver, AResponseGivenDuringTheTransformsStartsThemAgain)
{
	// 3 starts its transforms at 1152; 4, given at 1160, starts again at 1184 and is ready at 1248.
	expectTimeline (32, {{0, 0, 0}, {1000, 1, 1}, {1130, 3, 1}, {1160, 4, 1}},
	                {{1088, 32, 0, 1}, {1248, 32, 1, 4}});
}

TEST (LiveConvolver, AResponseWithoutLongPartitionsLeavesNoneOfTheOnesBefore)
{
	// 2 fades in at 1120, within the long block in which 0 was summed last; its own long part is
	// nothing.
	expectTimeline (32, {{0, 0, 0}, {1000, 1, 1}, {1100, 2, 1}},
	                {{1088, 32, 0, 1}, {1120, 32, 1, 2}}, 100);
}

TEST (LiveConvolver, TakesOverAnotherConvolversHistory)
{
	struct Case
	{
		int L, tapsA, tapsB, copyAt;
		bool fresh; // the taker has heard nothing and was just given its response
	};
	const Case cases[] = {{32, 500, 700, 1000, false},  {32, 500, 700, 1024, false},
	                      {32, 3000, 2500, 1000, true}, // within a long block
	                      {64, 3000, 2500, 777, true},  {64, 100, 8192, 5000, false},
	                      {64, 8192, 40, 4100, true}};
	for (const auto& c : cases)
	{
		CLiveConvolver from (8192, c.L), to (8192, c.L);
		const Signal a = randomVector (c.tapsA, 21u), b = randomVector (c.tapsB, 22u);
		const Signal x = randomVector (c.copyAt + c.tapsB + c.L, 1u);
		const Signal z = randomVector (c.copyAt, 2u);
		const Signal yb = convolve (x, b);
		from.setResponse (a.data (), c.tapsA, 0);
		if (!c.fresh)
			to.setResponse (b.data (), c.tapsB, 0);
		for (int n = 0; n < c.copyAt; ++n)
		{
			from.processSample (x[n]);
			if (!c.fresh)
				to.processSample (z[n]);
		}
		if (c.fresh)
			to.setResponse (b.data (), c.tapsB, 0);
		to.copyHistory (from);
		for (int n = c.copyAt; n < static_cast<int> (x.size ()); ++n)
		{
			to.processSample (x[n]);
			ASSERT_NEAR (to.output (), yb[n], tolerance (b))
			    << "copied at " << c.copyAt << ", sample " << n;
		}
	}
}

TEST (LiveConvolver, ResetForgetsTheInputAndPutsTheLatestResponseInForce)
{
	constexpr int L = 32, kResetAt = 1000;
	struct Case
	{
		int tapsB, givenAt, fadeBlocks; // givenAt < 0: no second response
	};
	const Case cases[] = {
	    {0, -1, 0},      // the response stays
	    {2000, 990, 3},  // reset while its partitions are transformed
	    {40, 900, 8},    // reset during its crossfade
	    {2000, 1000, 2}, // given just before the reset, not yet taken in
	};
	for (const auto& c : cases)
	{
		CLiveConvolver conv (2048, L);
		const Signal a = randomVector (1500, 31u);
		const Signal b = c.givenAt < 0 ? a : randomVector (c.tapsB, 32u);
		const Signal z = randomVector (kResetAt, 4u), x = randomVector (2500, 6u);
		const Signal y = convolve (x, b);
		conv.setResponse (a.data (), 1500, 0);
		for (int n = 0; n <= kResetAt; ++n)
		{
			if (n == c.givenAt)
				conv.setResponse (b.data (), c.tapsB, c.fadeBlocks);
			if (n < kResetAt)
				conv.processSample (z[n]);
		}
		conv.reset ();
		EXPECT_FALSE (conv.changing ());
		for (size_t n = 0; n < x.size (); ++n)
		{
			conv.processSample (x[n]);
			ASSERT_NEAR (conv.output (), y[n], tolerance (b))
			    << "given at " << c.givenAt << ", sample " << n;
		}
	}
}

TEST (LiveConvolver, HeadKernelsGiveTheSameBits)
{
	if (!__builtin_cpu_supports ("avx2"))
		GTEST_SKIP () << "no AVX2";
	for (int count = kDotProductGranule; count <= 128; count += kDotProductGranule)
	{
		const Signal a = randomVector (count + 3, 50u + count), b = randomVector (count + 3, 60u);
		// Unaligned starts, as the convolver's sliding window has.
		const double sse2 = dotProductSse2 (a.data () + 1, b.data () + 3, count);
		EXPECT_EQ (sse2, dotProductAvx2 (a.data () + 1, b.data () + 3, count)) << count;
		long double exact = 0.0L, magnitude = 0.0L;
		for (int i = 0; i < count; ++i)
		{
			exact += static_cast<long double> (a[i + 1]) * b[i + 3];
			magnitude += std::abs (static_cast<long double> (a[i + 1]) * b[i + 3]);
		}
		EXPECT_NEAR (sse2, static_cast<double> (exact), 1e-15 * static_cast<double> (magnitude));
	}
}

TEST (LiveConvolver, AllocatesNothingAfterConstruction)
{
	CLiveConvolver conv (8192, 64), other (8192, 64);
	const Signal a = randomVector (8192, 1u), b = randomVector (4500, 2u);
	const Signal x = randomVector (20000, 3u);
	const long before = Ferrowind::Test::allocationCount ();
	conv.setResponse (a.data (), 8192, 0);
	double sink = 0.0;
	for (int n = 0; n < static_cast<int> (x.size ()); ++n)
	{
		if (n % 2500 == 100)
		{
			const Signal& h = (n / 2500) % 2 ? a : b;
			conv.setResponse (h.data (), static_cast<int> (h.size ()), 4);
		}
		if (n == 15000)
			conv.reset ();
		if (n == 17000)
			other.copyHistory (conv);
		conv.processSample (x[n]);
		other.processSample (x[n]);
		sink += conv.output () + other.output ();
	}
	EXPECT_EQ (Ferrowind::Test::allocationCount (), before);
	EXPECT_TRUE (std::isfinite (sink));
}

} // namespace
