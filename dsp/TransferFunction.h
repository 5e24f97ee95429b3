#pragma once

#include <complex>

namespace Ferrowind::Dsp {

// An analogue transfer function of a circuit model,
// H(s) = (b4 s^4 + b3 s^3 + b2 s^2 + b1 s + b0) / (a4 s^4 + a3 s^3 + a2 s^2 + a1 s + a0),
// in SI units (s in rad/s), with the scale its synthesised response is multiplied by.
struct TransferFunction
{
	// 3: third-order form (b4 and a4 are not evaluated); 4: fourth-order form.
	int order = 3;
	// b[p] and a[p] multiply s^p.
	double b[5] = {};
	double a[5] = {};
	// D: multiplies every synthesised tap.
	double scale = 1.0;

	// H(s) -> H(k s): the coefficient of s^p times k^p. With k = 2 this is every capacitor doubled.
	void scaleFrequency (double k)
	{
		double f = 1.0;
		for (int p = 0; p < 5; ++p)
		{
			b[p] *= f;
			a[p] *= f;
			f *= k;
		}
	}

	// H(i omega). The powers of s = i omega are formed in real arithmetic, where they are exact
	// copies of the complex powers; the division is written out because the library's complex
	// division guards against overflow that these coefficient ranges cannot reach, at several
	// times the cost.
	std::complex<double> evaluate (double omega) const
	{
		const double w2 = omega * omega;
		const double w3 = w2 * omega;
		double nr = b[0] - b[2] * w2;
		double dr = a[0] - a[2] * w2;
		if (order == 4)
		{
			const double w4 = w3 * omega;
			nr += b[4] * w4;
			dr += a[4] * w4;
		}
		const double ni = b[1] * omega - b[3] * w3;
		const double di = a[1] * omega - a[3] * w3;
		const double d = dr * dr + di * di;
		return {(nr * dr + ni * di) / d, (ni * dr - nr * di) / d};
	}
};

} // namespace Ferrowind::Dsp
