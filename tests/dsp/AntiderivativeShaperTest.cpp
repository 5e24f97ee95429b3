// Antiderivative anti-aliasing of the table curves: the mean of the plain curve over each step,
// exact across points and beyond the table, steady where the input stands still, and with far
// less folding than the plain curve at the same rate.

#include "dsp/CAntiderivativeShaper.h"
#include "dsp/CPowerShaper.h"
#include "dsp/CTubeShaper.h"
#include "tests/common/CountingAllocator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <random>
#include <vector>

using namespace Ferrowind::Dsp;

namespace {

constexpr double kPi = std::numbers::pi;

struct Curve
{
	const double* table;
	int points;
};

const Curve kCurves[] = {
    {kTubeCurves[0], 101}, {kTubeCurves[1], 101}, {kTubeCurves[2], 101}, {kPowerCurve, 51}};

// The plain shaper at x: the reference curve.
double plain (const Curve& c, double x)
{
	if (c.points == 51)
	{
		CPowerShaper s;
		s.process (x);
		return s.output ();
	}
	CTubeShaper s;
	for (int k = 0; k < 3; ++k)
		if (kTubeCurves[k] == c.table)
			s.selectCurve (k);
	s.process (x);
	return s.output ();
}

// The mean of the plain curve over [a, b]: Simpson's rule on each stretch between the points
// the path crosses, where the curve is a straight line and the rule exact.
double meanOver (const Curve& c, double a, double b)
{
	if (a == b)
		return plain (c, a);
	const double lo = std::min (a, b), hi = std::max (a, b);
	const double h = 2.0 / (c.points - 1);
	std::vector<double> cuts {lo};
	for (int k = 1; k < c.points - 1; ++k)
		if (-1 + k * h > lo && -1 + k * h < hi)
			cuts.push_back (-1 + k * h);
	cuts.push_back (hi);
	double sum = 0;
	for (size_t i = 0; i + 1 < cuts.size (); ++i)
	{
		const double u = cuts[i], v = cuts[i + 1];
		sum += (v - u) / 6 * (plain (c, u) + 4 * plain (c, 0.5 * (u + v)) + plain (c, v));
	}
	return sum / (hi - lo);
}

double adaa (const Curve& c, double x1, double x)
{
	CAntiderivativeShaper s (c.table, c.points);
	s.reset (x1);
	s.process (x);
	return s.output ();
}

TEST (AntiderivativeShaper, IsTheMeanOfTheCurveOverEachStep)
{
	// Within a segment, across one point, across many, at and beyond both ends.
	const double pairs[][2] = {
	    {0.101, 0.109}, {0.119, 0.121}, {-0.5, 0.7}, {0.95, 1.3},   {1.2, 1.7},
	    {-1.4, -1.1},   {-3.0, 2.5},    {-1.0, 1.0}, {0.99, 1.0},   {-1.0, -0.97},
	    {0.3, -0.2},    {5.0, -7.0},    {1e3, -1e3}, {0.2, 0.2001},
	};
	for (const auto& c : kCurves)
		for (const auto& p : pairs)
		{
			const double expected = meanOver (c, p[0], p[1]);
			EXPECT_NEAR (adaa (c, p[0], p[1]), expected,
			             1e-12 * std::max (1.0, std::fabs (expected)))
			    << c.points << " " << p[0] << " -> " << p[1];
		}
}

TEST (AntiderivativeShaper, RandomStepsMatchTheMean)
{
	std::mt19937 rng (7);
	std::uniform_real_distribution<double> d (-2.5, 2.5);
	for (const auto& c : kCurves)
	{
		CAntiderivativeShaper s (c.table, c.points);
		double x1 = 0.0;
		for (int i = 0; i < 2000; ++i)
		{
			// Small and large steps alike.
			const double x = i % 2 ? d (rng) : x1 + 1e-3 * d (rng);
			s.process (x);
			ASSERT_NEAR (s.output (), meanOver (c, x1, x), 1e-12) << i;
			x1 = x;
		}
	}
}

TEST (AntiderivativeShaper, OfALinearStretchIsTheCurveAtTheMidpoint)
{
	// Segment 60 of curve 0 and the extrapolated line above 1, from the printed points.
	const double* p = kTubeCurves[0];
	const double h = 0.02;
	const struct
	{
		double a, b, expected;
	} cases[] = {
	    {-1 + 60.2 * h, -1 + 60.9 * h, p[60] + 0.55 * (p[61] - p[60])},
	    {-1 + 60.9 * h, -1 + 60.1 * h, p[60] + 0.5 * (p[61] - p[60])},
	    {1.5, 2.5, p[100] + (p[100] - p[99]) / h * 1.0},
	    {-2.0, -1.5, p[0] + (p[1] - p[0]) / h * -0.75},
	};
	for (const auto& c : cases)
		EXPECT_NEAR (adaa (kCurves[0], c.a, c.b), c.expected, 1e-13) << c.a << " " << c.b;
}

TEST (AntiderivativeShaper, IsContinuousAcrossPointsAndEnds)
{
	// Approaching a point, or an end of the table, from either side changes the output by no
	// more than the step does.
	for (const auto& c : kCurves)
	{
		const double h = 2.0 / (c.points - 1);
		for (double node : {-1.0, -1.0 + h, 0.0, 1.0 - 3 * h, 1.0})
			for (double from : {node - 0.3, node + 0.17, node})
				for (double eps : {1e-6, 1e-9, 1e-12})
				{
					const double below = adaa (c, from, node - eps);
					const double above = adaa (c, from, node + eps);
					EXPECT_NEAR (below, above, 20 * eps + 1e-14)
					    << node << " " << from << " " << eps;
				}
	}
}

TEST (AntiderivativeShaper, StandingStillGivesTheCurve)
{
	for (const auto& c : kCurves)
		for (double x : {-1.7, -1.0, -0.33, 0.0, 0.02, 0.98, 1.0, 4.0})
		{
			CAntiderivativeShaper s (c.table, c.points);
			s.reset (0.5);
			s.process (x);
			s.process (x);
			EXPECT_NEAR (s.output (), plain (c, x), 1e-14) << x;
			// A step too small to divide by, straddling a point.
			const double h = 2.0 / (c.points - 1);
			const double node = -1 + 40 * h;
			s.reset (node - 1e-15);
			s.process (node + 1e-15);
			EXPECT_NEAR (s.output (), plain (c, node), 1e-14);
			EXPECT_TRUE (std::isfinite (s.output ()));
		}
}

TEST (AntiderivativeShaper, CopiesAndResetsItsHistory)
{
	CAntiderivativeShaper a (kTubeCurves[1], 101), b (kTubeCurves[1], 101);
	a.process (0.3);
	a.process (-0.71);
	b.copyHistory (a);
	EXPECT_EQ (b.output (), a.output ());
	a.process (0.05);
	b.process (0.05);
	EXPECT_EQ (a.output (), b.output ());
	a.reset ();
	EXPECT_EQ (a.output (), plain (kCurves[1], 0.0));
	a.process (0.4);
	EXPECT_NEAR (a.output (), meanOver (kCurves[1], 0.0, 0.4), 1e-13);
}

// Energy off the harmonics of a tone of `cycles` periods in s, relative to theirs, in dB. DC
// counts as neither.
double aliasingDb (const std::vector<double>& s, int cycles)
{
	const size_t n = s.size ();
	double mean = 0;
	for (double x : s)
		mean += x;
	mean /= double (n);
	double total = 0;
	for (double x : s)
		total += (x - mean) * (x - mean);
	double harmonic = 0;
	for (size_t k = size_t (cycles); k < n / 2; k += size_t (cycles))
	{
		std::complex<double> acc = 0;
		for (size_t i = 0; i < n; ++i)
			acc += s[i] * std::polar (1.0, -2 * kPi * double (k * i % n) / double (n));
		harmonic += 2 * std::norm (acc) / double (n);
	}
	return 10 * std::log10 ((total - harmonic) / harmonic);
}

TEST (AntiderivativeShaper, FoldsFarLessThanThePlainCurve)
{
	// 2,110 Hz at 48, 96 and 192 kHz: 211 periods, a prime count, so that no harmonic folds
	// onto another. Driven well past the table. What folds close to half the rate is left
	// nearly as it was; the first order gains 6 to 11 dB on the whole.
	constexpr int kCycles = 211;
	for (const int kN : {4800, 9600, 19200})
	{
		for (const auto& c : kCurves)
		{
			CAntiderivativeShaper s (c.table, c.points);
			std::vector<double> shaped, smooth;
			for (int i = 0; i < 2 * kN; ++i)
			{
				const double x = 1.6 * std::sin (2 * kPi * kCycles * i / kN);
				s.process (x);
				if (i >= kN)
				{
					shaped.push_back (plain (c, x));
					smooth.push_back (s.output ());
				}
			}
			const double before = aliasingDb (shaped, kCycles);
			const double after = aliasingDb (smooth, kCycles);
			EXPECT_LT (after, before - 5.0)
			    << kN << " " << c.points << ": " << before << " -> " << after;
		}
	}
}

TEST (AntiderivativeShaper, AllocatesNothing)
{
	CAntiderivativeShaper s (kTubeCurves[0], 101);
	const long before = Ferrowind::Test::allocationCount ();
	for (int i = 0; i < 1000; ++i)
		s.process (3 * std::sin (0.37 * i));
	s.bind (kPowerCurve, 51);
	s.process (0.2);
	s.reset ();
	EXPECT_EQ (Ferrowind::Test::allocationCount (), before);
}

} // namespace
