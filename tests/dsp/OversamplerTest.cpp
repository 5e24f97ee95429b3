// The resampling around the anti-aliased valve stages: transparent and whole-sample delayed with
// nothing in between, images and folded components gone, what a hard curve makes above half the
// rate not mirrored into the band.

#include "dsp/COversampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

using namespace Ferrowind::Dsp;

namespace {

constexpr double kRate = 48000;

// Amplitude of a tone at `hz`, a multiple of 10 Hz, in s[from..]: over a whole number of tenths
// of a second every such tone is a whole number of periods, so none leaks into another.
double amplitudeAt (const std::vector<double>& s, double rate, double hz, size_t from)
{
	const auto tenth = static_cast<size_t> (rate / 10);
	const size_t n = (s.size () - from) / tenth * tenth;
	std::complex<double> acc = 0;
	for (size_t i = 0; i < n; ++i)
		acc += s[from + i] * std::polar (1.0, -2 * std::numbers::pi * hz * double (i) / rate);
	return 2.0 * std::abs (acc) / double (n);
}

class Oversampler : public ::testing::TestWithParam<int>
{};

TEST_P (Oversampler, PassesTheBandDelayedByWholeSamples)
{
	COversampler os (GetParam ());
	EXPECT_EQ (os.factor (), GetParam ());
	const int latency = os.latency ();
	std::vector<double> in (4096), out (in.size ());
	for (size_t i = 0; i < in.size (); ++i)
		in[i] = std::sin (2 * std::numbers::pi * 1000.0 * double (i) / kRate) +
		        0.5 * std::sin (2 * std::numbers::pi * 15000.0 * double (i) / kRate + 1.0);
	double top[COversampler::kMaxFactor];
	for (size_t i = 0; i < in.size (); ++i)
	{
		const double* up = os.up (in[i]);
		std::copy (up, up + os.factor (), top);
		out[i] = os.down (top);
	}
	double worst = 0;
	for (size_t i = 1000; i < in.size (); ++i)
		worst = std::max (worst, std::fabs (out[i] - in[i - static_cast<size_t> (latency)]));
	EXPECT_LT (worst, 1e-4) << "latency " << latency;
}

TEST_P (Oversampler, LeavesNoImagesAtTheTopRate)
{
	// A tone at a quarter of the base rate has images at 3/4, 5/4, ... of it up there.
	COversampler os (GetParam ());
	const int f = os.factor ();
	std::vector<double> top;
	for (int i = 0; i < 8192; ++i)
	{
		const double* up = os.up (std::sin (2 * std::numbers::pi * 0.25 * i));
		top.insert (top.end (), up, up + f);
	}
	const double topRate = kRate * f;
	EXPECT_NEAR (amplitudeAt (top, topRate, 0.25 * kRate, 4096), 1.0, 1e-4);
	for (int k = 1; k < f; ++k)
	{
		for (double image : {k * kRate - 0.25 * kRate, k * kRate + 0.25 * kRate})
			EXPECT_LT (amplitudeAt (top, topRate, image, 4096), 3e-5) << image << " Hz";
	}
}

TEST_P (Oversampler, FoldsNothingBelowHalfTheRate)
{
	// Above half the base rate at the top rate: gone after the way down, not mirrored. Tones
	// just above half the rate are the hard case for a half-band filter.
	COversampler os (GetParam ());
	const int f = os.factor ();
	const double topRate = kRate * f;
	for (double hz : {0.52 * kRate, 0.6 * kRate, 0.9 * kRate, (f / 2.0 - 0.1) * kRate})
	{
		if (hz >= topRate / 2)
			continue;
		os.reset ();
		std::vector<double> out;
		double top[COversampler::kMaxFactor];
		for (int i = 0; i < 12000; ++i)
		{
			for (int j = 0; j < f; ++j)
				top[j] = std::sin (2 * std::numbers::pi * hz * double (i * f + j) / topRate);
			out.push_back (os.down (top));
		}
		// Where it would land after folding.
		double folded = std::fmod (hz, kRate);
		folded = std::min (folded, kRate - folded);
		EXPECT_LT (amplitudeAt (out, kRate, folded, 4096), 3e-5) << hz << " Hz";
	}
}

TEST_P (Oversampler, KeepsAHardCurveFromAliasing)
{
	// A 5 kHz tone driven into a hard curve at the top rate: its harmonics above half the base
	// rate would land on 1 kHz multiples that are no multiple of 5 kHz.
	if (GetParam () < 4)
		GTEST_SKIP () << "twice the rate is too little for a curve this hard";
	COversampler os (GetParam ());
	const int f = os.factor ();
	std::vector<double> out;
	double top[COversampler::kMaxFactor];
	for (int i = 0; i < 16384; ++i)
	{
		const double* up = os.up (0.25 * std::sin (2 * std::numbers::pi * 5000.0 * i / kRate));
		for (int j = 0; j < f; ++j)
			top[j] = std::tanh (10.0 * up[j]);
		out.push_back (os.down (top));
	}
	const double fundamental = amplitudeAt (out, kRate, 5000.0, 8192);
	EXPECT_GT (fundamental, 0.5);
	for (double hz : {1000.0, 2000.0, 3000.0, 4000.0, 7000.0, 13000.0, 17000.0})
		EXPECT_LT (amplitudeAt (out, kRate, hz, 8192), fundamental * 1e-4) << hz << " Hz";
}

INSTANTIATE_TEST_SUITE_P (Factors, Oversampler, ::testing::Values (2, 4, 8, 16));

TEST (OversamplerFactorOne, IsAPlainWire)
{
	COversampler os (1);
	EXPECT_EQ (os.latency (), 0);
	const double x = 0.375;
	const double* up = os.up (x);
	EXPECT_EQ (up[0], x);
	EXPECT_EQ (os.down (up), x);
}

} // namespace
