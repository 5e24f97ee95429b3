#include "tools/cabgen/DetMath.h"

#include <cmath>
#include <initializer_list>

namespace cabgen {
namespace {

// ln 2 split so that k * kLn2Hi is exact for the k that occur (Cody and Waite).
constexpr double kLn2Hi = 6.93147180369123816490e-01;
constexpr double kLn2Lo = 1.90821492927058770002e-10;
constexpr double kInvLn2 = 1.44269504088896338700e+00;

// sin and cos of x on [-pi/4, pi/4] by their Taylor series (error below 1e-17).
double sinSeries (double x)
{
	const double x2 = x * x;
	double s = 1.0 / 6227020800.0; // 1/13!
	s = 1.0 / 39916800.0 - x2 * s; // 1/11!
	s = 1.0 / 362880.0 - x2 * s;   // 1/9!
	s = 1.0 / 5040.0 - x2 * s;     // 1/7!
	s = 1.0 / 120.0 - x2 * s;      // 1/5!
	s = 1.0 / 6.0 - x2 * s;        // 1/3!
	return x - x * x2 * s;
}

double cosSeries (double x)
{
	const double x2 = x * x;
	double c = 1.0 / 87178291200.0; // 1/14!
	c = 1.0 / 479001600.0 - x2 * c; // 1/12!
	c = 1.0 / 3628800.0 - x2 * c;   // 1/10!
	c = 1.0 / 40320.0 - x2 * c;     // 1/8!
	c = 1.0 / 720.0 - x2 * c;       // 1/6!
	c = 1.0 / 24.0 - x2 * c;        // 1/4!
	c = 0.5 - x2 * c;               // 1/2!
	return 1.0 - x2 * c;
}

// Splits turns into a quarter-turn count q (0..3) and a remainder within an eighth of a turn.
void reduceTurns (double turns, int& q, double& x)
{
	double t = turns - std::floor (turns);              // [0, 1)
	const double quarters = std::floor (4.0 * t + 0.5); // 0..4
	t -= 0.25 * quarters;                               // [-1/8, 1/8]
	q = static_cast<int> (quarters) & 3;
	x = 2.0 * kPi * t;
}

} // namespace

double detExp (double x)
{
	if (x < -700.0)
		return 0.0; // keeps clear of subnormal results
	if (x > 700.0)
		x = 700.0;
	const double k = std::floor (x * kInvLn2 + 0.5);
	const double r = (x - k * kLn2Hi) - k * kLn2Lo; // |r| <= 0.35
	double p = 1.0 / 6227020800.0;                  // 1/13!
	for (double d : {479001600.0, 39916800.0, 3628800.0, 362880.0, 40320.0, 5040.0, 720.0, 120.0,
	                 24.0, 6.0, 2.0, 1.0, 1.0})
		p = p * r + 1.0 / d;
	return std::ldexp (p, static_cast<int> (k));
}

double detLog (double x)
{
	int e = 0;
	double m = std::frexp (x, &e); // [0.5, 1)
	if (m < 0.70710678118654752440)
	{
		m *= 2.0;
		--e;
	}
	// log m = 2 atanh s with s = (m - 1) / (m + 1), |s| < 0.172.
	const double s = (m - 1.0) / (m + 1.0);
	const double s2 = s * s;
	double p = 1.0 / 25.0;
	for (int n = 23; n >= 3; n -= 2)
		p = p * s2 + 1.0 / n;
	const double logM = 2.0 * s * (p * s2 + 1.0);
	return e * kLn2Hi + (logM + e * kLn2Lo);
}

double detPow (double x, double y) { return detExp (y * detLog (x)); }

double detSinTurns (double turns)
{
	int q = 0;
	double x = 0.0;
	reduceTurns (turns, q, x);
	switch (q)
	{
		case 0: return sinSeries (x);
		case 1: return cosSeries (x);
		case 2: return -sinSeries (x);
		default: return -cosSeries (x);
	}
}

double detCosTurns (double turns)
{
	int q = 0;
	double x = 0.0;
	reduceTurns (turns, q, x);
	switch (q)
	{
		case 0: return cosSeries (x);
		case 1: return -sinSeries (x);
		case 2: return -cosSeries (x);
		default: return sinSeries (x);
	}
}

double detAtan (double x)
{
	if (x < 0.0)
		return -detAtan (-x);
	if (x > 1.0)
		return 0.5 * kPi - detAtan (1.0 / x);
	// Above tan(pi/12), atan x = pi/6 + atan((x sqrt3 - 1) / (x + sqrt3)); then |x| < 0.268.
	constexpr double sqrt3 = 1.73205080756887729353;
	double offset = 0.0;
	if (x > 0.26794919243112270647)
	{
		x = (x * sqrt3 - 1.0) / (x + sqrt3);
		offset = kPi / 6.0;
	}
	const double x2 = x * x;
	double p = 1.0 / 27.0;
	for (int n = 25; n >= 3; n -= 2)
		p = 1.0 / n - x2 * p;
	return offset + x - x * x2 * p;
}

double dbToGain (double db)
{
	return detExp (db * 0.11512925464970228420); // ln(10) / 20
}

double gainToDb (double gain)
{
	return 8.68588963806503655302 * detLog (gain); // 20 / ln(10)
}

} // namespace cabgen
