#include "dsp/HalfBandDesign.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Ferrowind::Dsp {

namespace {

double agm (double a, double b)
{
	for (int i = 0; i < 64 && std::fabs (a - b) > 1e-16 * a; ++i)
	{
		const double m = 0.5 * (a + b);
		b = std::sqrt (a * b);
		a = m;
	}
	return 0.5 * (a + b);
}

// The bilinear transform maps the digital edges wp, ws = pi - wp to tan (wp / 2) and
// tan (ws / 2) = 1 / tan (wp / 2): the selectivity modulus is their ratio.
double selectivity (double transition)
{
	const double t = std::tan (std::numbers::pi * (0.25 - 0.5 * transition));
	return t * t;
}

// ln q, q = exp (-pi K' / K) the nome of modulus k, with K = pi / (2 agm (1, k')).
double logNome (double k)
{
	const double kc = std::sqrt ((1.0 - k) * (1.0 + k));
	return -std::numbers::pi * agm (1.0, kc) / agm (1.0, k);
}

// ln k1 for the modulus whose nome is q1 = exp (logQ1): k1 = (theta2 / theta3)^2.
double logModulusOfNome (double logQ1)
{
	const double q1 = std::exp (logQ1);
	double theta2 = 0.0; // without its factor 2 q1^(1/4)
	double theta3 = 1.0;
	for (int m = 0; m < 32; ++m)
	{
		const double a = std::pow (q1, m * (m + 1.0));
		const double b = m > 0 ? 2.0 * std::pow (q1, double (m) * m) : 0.0;
		theta2 += a;
		theta3 += b;
		if (a < 1e-20 && (m == 0 || b < 1e-20))
			break;
	}
	return 2.0 * (std::log (2.0) + 0.25 * logQ1 + std::log (theta2) - std::log (theta3));
}

// The degree equation: order n multiplies ln q. For a power-complementary pair the squared
// ripple factors of passband and stopband are k1 and 1 / k1.
double logDiscrimination (double transition, int count)
{
	return logModulusOfNome ((2 * count + 1) * logNome (selectivity (transition)));
}

} // namespace

double HalfBandDesign::delay () const
{
	// Each section delays DC by (1 - c) / (1 + c) samples of z^-2, twice that at this rate; the
	// second path has the extra z^-1.
	double sum = 1.0;
	for (int i = 0; i < count; ++i)
		sum += 2.0 * (1.0 - coefficient[i]) / (1.0 + coefficient[i]);
	return 0.5 * sum;
}

double halfBandAttenuationDb (double transition, int count)
{
	// 10 log10 (1 + 1 / k1), kept finite where k1 underflows.
	const double logK1 = logDiscrimination (transition, count);
	return 10.0 / std::numbers::ln10 * (std::log1p (std::exp (logK1)) - logK1);
}

HalfBandDesign designHalfBand (double transition, int count)
{
	HalfBandDesign d;
	d.transition = std::clamp (transition, 1e-4, 0.4999);
	d.count = std::clamp (count, 1, HalfBandDesign::kMaxCoefficients);
	const int order = 2 * d.count + 1;
	const double k = selectivity (d.transition);
	const double logQ = logNome (k);
	const double q = std::exp (logQ);
	for (int i = 1; i <= d.count; ++i)
	{
		// w = theta1 (u) / theta4 (u) = sqrt (k) sn (2 K u / pi, k) at u = pi i / order: the
		// zeros of the elliptic rational function, from which each section's pole follows.
		const double u = std::numbers::pi * i / order;
		double num = 0.0, den = 0.5;
		for (int m = 0; m < 32; ++m)
		{
			const double sign = (m & 1) ? -1.0 : 1.0;
			const double a = std::pow (q, m * (m + 1.0));
			num += sign * a * std::sin ((2 * m + 1) * u);
			double b = 0.0;
			if (m > 0)
			{
				b = std::pow (q, double (m) * m);
				den += sign * b * std::cos (2 * m * u);
			}
			if (a < 1e-20 && (m == 0 || b < 1e-20))
				break;
		}
		const double w = std::pow (q, 0.25) * num / den;
		const double w2 = w * w;
		const double root =
		    std::sqrt (std::max (0.0, (1.0 - w2 * k) * (1.0 - w2 / k))) / (1.0 + w2);
		d.coefficient[i - 1] = (1.0 - root) / (1.0 + root);
	}
	std::sort (d.coefficient, d.coefficient + d.count);
	const double logK1 = logDiscrimination (d.transition, d.count);
	d.attenuationDb = 10.0 / std::numbers::ln10 * (std::log1p (std::exp (logK1)) - logK1);
	d.passbandRippleDb = 10.0 / std::numbers::ln10 * std::log1p (std::exp (logK1));
	return d;
}

HalfBandDesign designHalfBandFor (double transition, double attenuationDb)
{
	int count = 1;
	while (count < HalfBandDesign::kMaxCoefficients &&
	       halfBandAttenuationDb (transition, count) < attenuationDb)
		++count;
	return designHalfBand (transition, count);
}

} // namespace Ferrowind::Dsp
