// The crossfading convolver of the anti-aliased chain: exact convolution one block late, and a
// new response taking over by a linear crossfade of the two outputs, which both hear the
// whole input history.

#include "dsp/CFadingConvolver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

using namespace Ferrowind::Dsp;

namespace {

// Block length of every convolver here; the tests expect latency() to equal it.
constexpr int kBlock = 64;

// Deterministic noise from the well-known LCG constants: the top 24 bits map to [-0.5, 0.5), times
// exp(-decay i) so responses die away.
std::vector<double> noise (size_t n, uint32_t seed, double decay = 0.0)
{
	std::vector<double> v (n);
	for (size_t i = 0; i < n; ++i)
	{
		seed = seed * 1664525u + 1013904223u;
		v[i] = (double (seed >> 8) / double (1 << 24) - 0.5) * std::exp (-decay * double (i));
	}
	return v;
}

// y[n] = sum h[k] x[n - k]
std::vector<double> convolve (const std::vector<double>& x, const std::vector<double>& h)
{
	std::vector<double> y (x.size (), 0.0);
	for (size_t n = 0; n < x.size (); ++n)
		for (size_t k = 0; k < h.size () && k <= n; ++k)
			y[n] += h[k] * x[n - k];
	return y;
}

// Weight of the new response at sample pos of a fade `length` samples long, taken at the sample's
// midpoint: pos 0 of 128 gives 0.5 / 128 ≈ 0.0039, so it never reaches 0 or 1 inside the fade.
double fadeGain (int pos, int length) { return (pos + 0.5) / length; }

TEST (FadingConvolver, IsTheConvolutionOneBlockLate)
{
	for (int taps : {1, 63, 64, 300, 1024})
	{
		CFadingConvolver c (1024, kBlock);
		const auto h = noise (static_cast<size_t> (taps), 7, 0.01);
		c.setResponse (h.data (), taps, 0);
		const auto x = noise (3000, 3);
		const auto y = convolve (x, h);
		EXPECT_EQ (c.latency (), kBlock);
		for (size_t n = 0; n < x.size (); ++n)
		{
			c.processSample (x[n]);
			// The first kBlock outputs are zero; after that, output n is the exact convolution at
			// n - kBlock.
			const double expected = n >= kBlock ? y[n - kBlock] : 0.0;
			ASSERT_NEAR (c.output (), expected, 1e-12) << taps << " taps, sample " << n;
		}
	}
}

TEST (FadingConvolver, CrossfadesTwoResponsesOverTheSameHistory)
{
	CFadingConvolver c (512, kBlock);
	const auto a = noise (400, 11, 0.01);
	const auto b = noise (500, 12, 0.005);
	const auto x = noise (4000, 5);
	const auto ya = convolve (x, a), yb = convolve (x, b);
	c.setResponse (a.data (), 400, 0);
	// Asked for in the middle of a block: the fade starts with the next one.
	const size_t asked = 1000 + 17, start = 1024, fade = 4 * kBlock;
	for (size_t n = 0; n < x.size (); ++n)
	{
		if (n == asked)
			c.setResponse (b.data (), 500, 4);
		c.processSample (x[n]);
		if (n < kBlock)
			continue;
		double expected = ya[n - kBlock];
		if (n >= start + fade)
			expected = yb[n - kBlock];
		else if (n >= start)
		{
			const double g = fadeGain (int (n - start), int (fade));
			// Linear crossfade of the two exact convolutions of the same input.
			expected = (1 - g) * ya[n - kBlock] + g * yb[n - kBlock];
		}
		ASSERT_NEAR (c.output (), expected, 1e-12) << "sample " << n;
	}
	EXPECT_FALSE (c.changing ());
}

TEST (FadingConvolver, KeepsOnlyTheLatestResponseWaiting)
{
	CFadingConvolver c (256, kBlock);
	const auto a = noise (200, 21, 0.02), b = noise (200, 22, 0.02), d = noise (256, 23, 0.02);
	std::vector<double> unused (256, 1.0);
	const auto x = noise (3000, 9);
	const auto ya = convolve (x, a), yb = convolve (x, b), yd = convolve (x, d);
	c.setResponse (a.data (), 200, 0);
	for (size_t n = 0; n < x.size (); ++n)
	{
		if (n == 512)
			c.setResponse (b.data (), 200, 2);
		// Two requests in one block while b is still fading; only the later one, d, may follow b.
		if (n == 600)
		{
			c.setResponse (unused.data (), 256, 2); // replaced before it is taken in
			c.setResponse (d.data (), 256, 2);
		}
		c.processSample (x[n]);
		// b fades in over blocks 9 and 10, then d over blocks 11 and 12.
		const size_t m = n - kBlock;
		if (n >= kBlock && n < 9 * kBlock)
		{
			ASSERT_NEAR (c.output (), ya[m], 1e-12) << n;
		}
		else if (n == 11 * kBlock)
		{
			// At 704 = 11 · 64, the first sample of d's fade, the output is b plus 1/256 of the
			// difference.
			ASSERT_NEAR (c.output (), yb[m] + fadeGain (0, 128) * (yd[m] - yb[m]), 1e-12) << n;
		}
		else if (n >= 13 * kBlock)
		{
			ASSERT_NEAR (c.output (), yd[m], 1e-12) << n;
		}
	}
}

TEST (FadingConvolver, SilentWithoutTapsAndAfterReset)
{
	CFadingConvolver c (128, kBlock);
	std::vector<double> zeros (128, 0.0);
	c.setResponse (zeros.data (), 128, 0);
	for (int n = 0; n < 500; ++n)
	{
		c.processSample (1.0);
		ASSERT_EQ (c.output (), 0.0);
	}
	std::vector<double> one {1.0};
	c.setResponse (one.data (), 1, 0);
	for (int n = 0; n < 3 * kBlock; ++n)
		c.processSample (0.5);
	// A single tap of 1 on constant input 0.5 gives 0.5 once latency and fade have passed.
	EXPECT_NEAR (c.output (), 0.5, 1e-15);
	// Reset clears the history, so a zero input right after it must give exactly zero.
	c.reset ();
	c.processSample (0.0);
	EXPECT_EQ (c.output (), 0.0);
}

} // namespace
