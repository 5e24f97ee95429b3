#pragma once

namespace Ferrowind::Dsp {

// An elliptic half-band low-pass H(z) = (A0(z^2) + z^-1 A1(z^2)) / 2, each Ak a chain of
// first-order all-pass sections (c + z^-2) / (1 + c z^-2): the filter is minimum phase, its
// passband and stopband edges sit symmetrically about a quarter of the rate, and its stopband
// is equiripple. Coefficients come from the elliptic modulus of the transition band through the
// Jacobi theta series; nothing is tabulated.
struct HalfBandDesign
{
	static constexpr int kMaxCoefficients = 16;

	// Both paths' coefficients, ascending: even indices make A0, odd ones A1.
	int count = 0;
	double coefficient[kMaxCoefficients] = {};
	// Width of the transition band as a fraction of the rate the filter runs at (0 < t < 0.5).
	double transition = 0.0;
	// Least stopband attenuation and largest passband loss the design guarantees.
	double attenuationDb = 0.0;
	double passbandRippleDb = 0.0;

	double passbandEdge () const { return 0.25 - 0.5 * transition; }
	double stopbandEdge () const { return 0.25 + 0.5 * transition; }
	// Group delay at DC in samples of the filter's rate: the mean of the two paths' delays.
	double delay () const;
};

// Attenuation of the elliptic half-band of `count` coefficients (order 2 count + 1).
double halfBandAttenuationDb (double transition, int count);
// Exactly `count` coefficients (at most kMaxCoefficients).
HalfBandDesign designHalfBand (double transition, int count);
// The fewest coefficients that reach `attenuationDb`, at most kMaxCoefficients.
HalfBandDesign designHalfBandFor (double transition, double attenuationDb);

} // namespace Ferrowind::Dsp
