/*
 * Checks the tube and power shapers and the DC blocker against their tables and closed forms. Each
 * shaper call builds a fresh shaper, feeds it one sample and reads its output, so no earlier input
 * carries over. The shaper results are compared with the printed grid values, with linear
 * interpolation between grid points, and with straight-line extension past both ends. The DC
 * blocker's step response is checked against powers of its feedback coefficient, and setCutoff is
 * checked for clearing the filter memory while keeping that coefficient.
 */
#include "dsp/CDcBlocker.h"
#include "dsp/CPowerShaper.h"
#include "dsp/CTubeShaper.h"
#include "dsp/PowerCurve.h"
#include "dsp/TubeCurves.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Ferrowind::Dsp;

namespace {

// Points of the printed curves: curve (0..2 tube, 3 power), index k, value.
struct Point
{
	// Curve 0..2 picks a tube table and 3 picks the power table; k is the table index, and p is
	// the value expected both in the table and from the shaper at x = -1 + k * step.
	int curve, k;
	double p;
};

const Point kPoints[] = {
    {0, 0, 0.6376743},    {0, 29, 0.6347231},   {0, 50, -3.86191e-8}, {0, 65, -0.640161},
    {0, 99, -0.996651},   {0, 100, -1.0},       {1, 0, 0.5022801},    {1, 40, 0.3037411},
    {1, 50, -2.04608e-8}, {1, 71, -0.694587},   {1, 100, -1.0},       {2, 0, 0.6342381},
    {2, 1, 0.634117},     {2, 50, 2.271733e-7}, {2, 59, -0.528537},   {2, 100, -1.0},
    {3, 0, 1.0},          {3, 13, 0.6695896},   {3, 25, -0.00107028}, {3, 49, -0.97551},
    {3, 50, -1.0},
};

// The point counts set the grid spacing: 101 tube points and 51 power points, both spanning [-1,
// 1].
double shape (int curve, double x)
{
	if (curve == 3)
	{
		CPowerShaper s (51);
		s.process (x);
		return s.output ();
	}
	CTubeShaper s (101);
	s.selectCurve (curve);
	s.process (x);
	return s.output ();
}

// Grid spacing is 2 / (points - 1): 2 / 100 = 0.02 for the tube tables and 2 / 50 = 0.04 for the
// power table.
double step (int curve) { return curve == 3 ? 0.04 : 0.02; }

TEST (Shapers, TablePointsGiveThePrintedValues)
{
	for (const auto& p : kPoints)
	{
		const double* table = p.curve == 3 ? kPowerCurve : kTubeCurves[p.curve];
		// The comparison is exact, so each table entry must hold the same literal that is printed
		// here.
		EXPECT_EQ (table[p.k], p.p) << "curve " << p.curve << " k " << p.k;
		// For example, curve 3 at k 13 gives x = -1 + 13 * 0.04 = -0.48, which should shape to
		// 0.6695896. The small tolerance absorbs rounding in x.
		EXPECT_NEAR (shape (p.curve, -1.0 + p.k * step (p.curve)), p.p, 1e-9)
		    << "curve " << p.curve << " k " << p.k;
	}
}

TEST (Shapers, InterpolateLinearlyBetweenPoints)
{
	struct Case
	{
		int curve, k;
		double pk, pk1;
		double fraction;
	};
	const Case cases[] = {
	    {0, 60, -0.425603, -0.468921, 0.5},    {1, 33, 0.4665455, 0.4494268, 0.25},
	    {2, 45, 0.2762232, 0.226182, 0.75},    {2, 99, -0.997603, -1.0, 0.5},
	    {3, 24, 0.07141961, -0.00107028, 0.5}, {3, 0, 1.0, 0.975503, 0.1},
	};
	for (const auto& c : cases)
	{
		// For example, curve 1 at k 33 with fraction 0.25 gives x = -1 + 33.25 * 0.02 = -0.335,
		// expected 0.4665455 + 0.25 * (0.4494268 - 0.4665455).
		const double x = -1.0 + (c.k + c.fraction) * step (c.curve);
		EXPECT_NEAR (shape (c.curve, x), c.pk + c.fraction * (c.pk1 - c.pk), 1e-12)
		    << "curve " << c.curve << " k " << c.k;
	}
}

TEST (Shapers, ExtrapolateTheOuterSegmentsWithoutClipping)
{
	struct Case
	{
		int curve;
		double x;
		double expected;
	};
	// Slopes from the printed end points: (p[1] - p[0]) / h below -1, (p[n-1] - p[n-2]) / h above 1.
	const double low2 = (0.634117 - 0.6342381) / 0.02;
	const double high2 = (-1.0 - -0.997603) / 0.02;
	// At x = 1.5 the offset past the end is 0.5, or 25 steps of 0.02. That is why the curve 0 case
	// writes the end difference times 25.
	const double high0 = (-1.0 - -0.996651) / 0.02;
	const double lowP = (0.975503 - 1.0) / 0.04;
	const double highP = (-1.0 - -0.97551) / 0.04;
	const Case cases[] = {
	    {2, 1.5, -1.0 + high2 * 0.5},
	    {0, 1.5, -1.0 + (-1.0 - -0.996651) * 25},
	    {2, -1.5, 0.6342381 + low2 * -0.5},
	    {2, -1.01, 0.6342381 + low2 * -0.01},
	    {3, 2.0, -1.0 + highP * 1.0},
	    {3, -3.0, 1.0 + lowP * -2.0},
	    // Far beyond the range of an int index.
	    {0, 1e12, -1.0 + high0 * (1e12 - 1.0)},
	    {3, -1e12, 1.0 + lowP * (-1e12 + 1.0)},
	};
	for (const auto& c : cases)
		EXPECT_NEAR (shape (c.curve, c.x), c.expected, 1e-9 * std::max (1.0, std::abs (c.expected)))
		    << "curve " << c.curve << " x " << c.x;
}

TEST (Shapers, CurvesAreInvertingAndThePowerCurveNearlyOdd)
{
	for (int c = 0; c < kTubeCurveCount; ++c)
		for (int k = 1; k < kTubeCurvePoints; ++k)
			EXPECT_LE (kTubeCurves[c][k], kTubeCurves[c][k - 1]) << "tube " << c << " k " << k;
	for (int k = 1; k < kPowerCurvePoints; ++k)
	{
		EXPECT_LE (kPowerCurve[k], kPowerCurve[k - 1]) << k;
		// Index 25 is x = 0, so k and 50 - k mirror each other about it; opposite values may
		// differ by up to 2.2e-3.
		EXPECT_NEAR (kPowerCurve[k] + kPowerCurve[50 - k], 0.0, 2.2e-3) << k;
	}
}

TEST (Shapers, CurveSelection)
{
	// A new tube shaper starts with curve 2 and zero output.
	CTubeShaper tube (101);
	EXPECT_EQ (tube.output (), 0.0);
	EXPECT_EQ (tube.curve ().data (), kTubeCurves[2]);
	EXPECT_EQ (tube.curve ().length (), 101);
	const struct
	{
		int k;
		int bound;
	} cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 0}, {-1, 0}};
	for (const auto& c : cases)
	{
		tube.selectCurve (c.k);
		EXPECT_EQ (tube.curve ().data (), kTubeCurves[c.bound]) << c.k;
	}
	tube.process (0.3);
	// init zeroes the output and also restores curve 2.
	tube.init ();
	EXPECT_EQ (tube.output (), 0.0);
	EXPECT_EQ (tube.curve ().data (), kTubeCurves[2]);

	CPowerShaper power (51);
	EXPECT_EQ (power.curve ().data (), kPowerCurve);
	// The power shaper has a single table, so any selector leaves it in place.
	power.selectCurve (7);
	EXPECT_EQ (power.curve ().data (), kPowerCurve);
	power.process (0.5);
	EXPECT_NE (power.output (), 0.0);
	power.reset ();
	EXPECT_EQ (power.output (), 0.0);
}

TEST (DcBlocker, StepGivesOneThenPowersOfR)
{
	struct Case
	{
		double fc, sampleRate;
		bool viaSetCutoff;
		double R;
	};
	const Case cases[] = {
	    {5.0, 44100.0, false, 0.9992876207134694},
	    {5.0, 48000.0, true, 1.0 - 6.2831853072 * 5.0 / 48000.0},
	    {20.0, 96000.0, true, 1.0 - 6.2831853072 * 20.0 / 96000.0},
	};
	for (const auto& c : cases)
	{
		// A default-constructed blocker already holds the feedback coefficient for 5 Hz at 44100
		// Hz, to within 1e-16.
		CDcBlocker dc;
		if (c.viaSetCutoff)
			dc.setCutoff (c.fc, c.sampleRate);
		EXPECT_NEAR (dc.feedback (), c.R, 1e-16);
		for (int n = 0; n < 20000; ++n)
		{
			dc.process (1.0);
			// A unit step gives 1 on the first sample and R^n after n samples.
			ASSERT_NEAR (dc.output (), std::pow (c.R, n), 1e-12)
			    << "fs " << c.sampleRate << " n " << n;
		}
	}
}

TEST (DcBlocker, SetCutoffClearsMemoryAndRejectsBadRates)
{
	CDcBlocker dc;
	dc.setCutoff (5.0, 48000.0);
	const double R = dc.feedback ();
	dc.process (0.8);
	dc.process (0.3);
	// A zero rate still clears the memory but leaves the feedback unchanged, so the next step
	// again starts at 1 and then falls to R.
	dc.setCutoff (5.0, 0.0);
	EXPECT_EQ (dc.output (), 0.0);
	EXPECT_EQ (dc.feedback (), R);
	dc.process (1.0);
	EXPECT_EQ (dc.output (), 1.0);
	dc.process (1.0);
	EXPECT_EQ (dc.output (), R);
}

} // namespace
