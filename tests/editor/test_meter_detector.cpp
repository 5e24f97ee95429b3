// The meter's envelope detector.
#include "editor/CMeterDetector.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Ferrowind::Editor;

namespace {
// Exponent numerators for the analog and digital coefficients that the first test checks:
// coefficient = exp(k / (rate x time in ms x 0.001)).
constexpr double kAnalog = -1.0023934841156006;
constexpr double kDigital = -4.605170249938965;

// Maps an amplitude onto the log meter's 0 to 1 scale over 60 dB: 1 gives 1, and 0.001 (-60 dB) or
// less gives 0. y <= 0 returns 0 before log10 could see zero.
double logDisplay (double y)
{
	if (y <= 0)
		return 0;
	return (std::max (20 * std::log10 (y), -60.0) + 60) / 60;
}
} // namespace

TEST (MeterDetector, CoefficientsFollowRateAndTimes)
{
	struct Case
	{
		float rate, attack, release;
		bool analog;
	};
	const Case cases[] = {
	    {20, 10, 200, true}, {20, 10, 200, false}, {44100, 1, 500, true}, {50, 40, 1000, false}};
	for (const auto& c : cases)
	{
		CMeterDetector d;
		d.setUpDetector (c.rate, c.attack, c.release, c.analog, 2, true);
		double k = c.analog ? kAnalog : kDigital;
		EXPECT_NEAR (d.m_fAttackCoef, std::exp (k / (c.rate * c.attack * 0.001)), 1e-6);
		EXPECT_NEAR (d.m_fReleaseCoef, std::exp (k / (c.rate * c.release * 0.001)), 1e-6);
		EXPECT_EQ (d.m_fEnvelope, 0.f);
	}
	// At 20 Hz, 10 ms is 0.2 samples, so exp(-1.0024 / 0.2) = 0.0067. 200 ms is 4 samples, so
	// exp(-1.0024 / 4) = 0.778.
	CMeterDetector amp;
	amp.setUpDetector (20, 10, 200, true, 2, true);
	EXPECT_NEAR (amp.m_fAttackCoef, 0.0067, 1e-4);
	EXPECT_NEAR (amp.m_fReleaseCoef, 0.778, 1e-3);
}

TEST (MeterDetector, RmsLogMeterRisesAndFallsInTheMeanSquareDomain)
{
	CMeterDetector d;
	d.setUpDetector (20, 10, 200, true, 2, true);
	// Starting from a zero envelope, one sample of 1 leaves 1 - 0.0067 = 0.9933 of mean square.
	// Its root is -0.029 dB, which displays as 0.9995.
	float first = d.detect (1.f);
	EXPECT_NEAR (d.m_fEnvelope, 0.9933, 1e-4);
	EXPECT_NEAR (first, 0.9995, 1e-4);
	double release = std::exp (kAnalog / 4);
	double e = d.m_fEnvelope;
	for (int step = 0; step < 10; ++step)
	{
		e *= release;
		float out = d.detect (0.f);
		EXPECT_NEAR (d.m_fEnvelope, e, 1e-5) << step;
		EXPECT_NEAR (out, logDisplay (std::sqrt (e)), 1e-4) << step;
	}
}

TEST (MeterDetector, SixtyDecibelsDownShowsNothing)
{
	CMeterDetector d;
	d.setUpDetector (20, 10, 200, true, 2, true);
	float out = 1;
	// The mean square settles at 1e-6, whose root 0.001 is exactly -60 dB.
	for (int i = 0; i < 200; ++i)
		out = d.detect (0.001f);
	EXPECT_EQ (out, 0.f);
	// Half scale in decibels at -30 dB.
	CMeterDetector half;
	// An attack of 0.001 ms makes the attack coefficient zero, so a single sample reaches the
	// input.
	half.setUpDetector (20, 0.001f, 200, false, 0, true);
	EXPECT_NEAR (half.detect (std::pow (10.f, -1.5f)), 0.5, 1e-3);
}

TEST (MeterDetector, DefaultsFollowTheClampedInput)
{
	struct Case
	{
		uint32_t mode;
		float in, out;
	};
	const Case cases[] = {{0, 0.3f, 0.3f},  {0, 1.5f, 1.f},  {0, -0.4f, 0.4f},
	                      {1, 0.5f, 0.25f}, {2, 0.5f, 0.5f}, {2, -2.f, 1.f}};
	for (const auto& c : cases)
	{
		CMeterDetector d;
		d.m_uMode = c.mode;
		EXPECT_FLOAT_EQ (d.detect (c.in), c.out) << c.mode << " " << c.in;
	}
}

TEST (MeterDetector, EnvelopeNeverBecomesSubnormal)
{
	CMeterDetector d;
	d.setUpDetector (20, 1, 60, false, 0, false);
	d.detect (1.f);
	for (int i = 0; i < 400; ++i)
	{
		d.detect (0.f);
		EXPECT_NE (std::fpclassify (d.m_fEnvelope), FP_SUBNORMAL) << i;
	}
	EXPECT_EQ (d.m_fEnvelope, 0.f);
}
