// The tone-stack coefficient polynomials against independent derivations: nodal analysis of the
// networks that are fully described, printed DC gains, stability, and the BASS capacitor doubling.

#include "NodalAnalysis.h"

#include "dsp/ToneStackModels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <vector>

using namespace Ferrowind::Dsp;

namespace {

using Complex = std::complex<double>;
constexpr double kTwoPi = 6.283185307179586;
constexpr int kGuitar = 0;
constexpr int kBass = 1;

// The taper is linear in two pieces that meet at 0.5 with value 0.1 (0.2 * 0.5 and 1.6 * 0.5 -
// 0.7), and it ends at 0.9 at v = 1.
double taper (double v) { return v <= 0.5 ? 0.2 * v : 1.6 * v - 0.7; }

// S = 0.25 maps to 0, and S = (1 + 0.066666666) * 3.75 maps to 1.
double slopePosition (double s) { return s / 3.75 - 0.066666666; }

// Both polynomials hold ascending powers of s up to the fourth, so h.b[0] / h.a[0] is the gain at
// s = 0.
Complex evaluate (const TransferFunction& h, Complex s)
{
	Complex num = 0.0, den = 0.0, power = 1.0;
	for (int p = 0; p <= 4; ++p)
	{
		num += h.b[p] * power;
		den += h.a[p] * power;
		power *= s;
	}
	return num / den;
}

// A refused model is recorded as a test failure, but a default TransferFunction is still returned
// so the caller's checks can run.
TransferFunction coefficients (int model, int type, double T, double M, double B, double S)
{
	TransferFunction h;
	EXPECT_TRUE (toneStackTransferFunction (model, type, T, M, B, S, h)) << model;
	return h;
}

struct Knobs
{
	double T, M, B, S;
};

// The three-knob network: C1 from the input to A, slope resistor to P, treble pot A-out-Q, C2
// P-Q, bass resistance Q-R, mid pot R-W-ground, C3 P-W. Model 1: fed through a source resistance,
// untapered bass, mid rheostat R-ground, C3 P-R.
struct Network
{
	int model;
	// The capacitors are in farads and the resistors in ohms. A source of 0 selects the network
	// without a series source resistor.
	double c1, c2, c3, r1, r2, r3, r4, source;
};

const Network kNetworks[] = {
    {0, 470e-12, 22e-9, 22e-9, 220e3, 1e6, 22e3, 33e3, 0.0},
    {1, 250e-12, 100e-9, 47e-9, 250e3, 250e3, 10e3, 100e3, 38e3},
    {5, 270e-12, 20e-9, 20e-9, 250e3, 1e6, 25e3, 56e3, 0.0},
    {6, 220e-12, 22e-9, 22e-9, 250e3, 1e6, 22e3, 56e3, 0.0},
};

Complex networkTransfer (const Network& n, const Knobs& k, bool bass, double omega)
{
	using namespace nodal;
	// Doubling every capacitance doubles each admittance j * omega * C, which is the same as
	// evaluating at twice the frequency. BassIsGuitarAtTwiceTheFrequency relies on this.
	const double f = bass ? 2.0 : 1.0;
	if (n.source == 0.0)
	{
		// The enum order numbers the nodes, so Gnd is 0 and In is 1, as nodal::transfer requires,
		// and Count is the node count.
		enum
		{
			Gnd,
			In,
			A,
			P,
			Q,
			Rn,
			W,
			Out,
			Count
		};
		// The T and M knobs each split one pot between two resistors, (1 - T) and T of r1, and (1
		// - M) and M of r3. Only B goes through the taper.
		const std::vector<Element> e = {
		    C (In, A, f * n.c1),         R (In, P, k.S * n.r4),  R (A, Out, (1 - k.T) * n.r1),
		    R (Out, Q, k.T * n.r1),      C (P, Q, f * n.c2),     R (Q, Rn, taper (k.B) * n.r2),
		    R (Rn, W, (1 - k.M) * n.r3), R (W, Gnd, k.M * n.r3), C (P, W, f * n.c3),
		};
		return transfer (e, Count, Out, omega);
	}
	// Here the 1 V drive reaches the network through the source resistor to node X, and X then
	// feeds C1 and the slope resistor.
	enum
	{
		Gnd,
		In,
		X,
		A,
		P,
		Q,
		Rn,
		Out,
		Count
	};
	// In this network B is untapered and M alone scales a single rheostat to ground.
	const std::vector<Element> e = {
	    R (In, X, n.source),          C (X, A, f * n.c1),      R (X, P, k.S * n.r4),
	    R (A, Out, (1 - k.T) * n.r1), R (Out, Q, k.T * n.r1),  C (P, Q, f * n.c2),
	    R (Q, Rn, k.B * n.r2),        R (Rn, Gnd, k.M * n.r3), C (P, Rn, f * n.c3),
	};
	return transfer (e, Count, Out, omega);
}

TEST (ToneStack, PolynomialsMatchNodalAnalysisOfTheNetworks)
{
	// Knob sets on both sides of the taper's knee and across the slope range (T and M stay below
	// 1, where a pot section would be a short circuit).
	const Knobs knobs[] = {{0.5, 0.5, 0.5, 1.0},
	                       {0.1, 0.9, 0.75, 0.25},
	                       {0.95, 0.02, 0.3, 4.0},
	                       {0.3, 0.6, 1.0, 2.2},
	                       {0.01, 0.35, 0.01, 0.6}};
	// The frequencies run from 5 Hz to 40 kHz, so the comparison covers both extremes, where the
	// capacitors are near open and near short.
	const double frequencies[] = {5.0, 40.0, 250.0, 1000.0, 4000.0, 12000.0, 40000.0};
	for (const auto& n : kNetworks)
	{
		for (const bool bass : {false, true})
		{
			for (const auto& k : knobs)
			{
				const TransferFunction h =
				    coefficients (n.model, bass ? kBass : kGuitar, k.T, k.M, k.B, k.S);
				for (double f : frequencies)
				{
					const double w = kTwoPi * f;
					const Complex expected = networkTransfer (n, k, bass, w);
					const Complex got = evaluate (h, Complex (0.0, w));
					// The error is relative to the nodal result, so quiet and loud responses are
					// held to the same precision.
					EXPECT_LT (std::abs (got - expected), 1e-9 * std::abs (expected))
					    << "model " << n.model << (bass ? " BASS" : " GUITAR") << " T " << k.T
					    << " M " << k.M << " B " << k.B << " S " << k.S << " f " << f << ": " << got
					    << " vs " << expected;
				}
			}
		}
	}
}

TEST (ToneStack, DcGainIsThePrintedRatioOrZero)
{
	using Dc = std::function<double (double T, double M, double B, double S)>;
	struct Case
	{
		int model;
		// For a blocked network the check is b[0] == 0 with a[0] != 0, which makes the gain at s =
		// 0 exactly zero.
		Dc dc; // null: the network blocks DC
	};
	// For example, model 2 at B = 0.5 gives (-68000 - 500000) / -1168000, about 0.486, and model
	// 10 at M = 0.5, S = 1 gives 72000 / 162000, about 0.444.
	const Case cases[] = {
	    {0, nullptr},
	    {1, nullptr},
	    {2, [] (double, double, double B, double) { return (-68000 - 1e6 * B) / -1168000.0; }},
	    {3, nullptr},
	    {4, [] (double, double, double B, double) { return (68e9 + 1e12 * B) / 1.168e12; }},
	    {5, nullptr},
	    {6, nullptr},
	    {7, [] (double, double, double B,
	            double S) { return 560e9 * taper (B) / (574e9 + 263.2e9 * S); }},
	    {8,
	     [] (double T, double, double B, double S) {
		     const double t = taper (T), b = taper (B);
		     return (7e21 * b + 3.08e22 * t * b + 1.21e22 * t * t * b) /
		            (8.4875e21 + 3.7345e22 * t + 1.974e21 * S + 1.467125e22 * t * t +
		             8.6856e21 * t * S + 3.4122e21 * t * t * S);
	     }},
	    {9,
	     [] (double, double, double B, double S) {
		     const double b = taper (B);
		     return (-10.34e9 - 200.22e9 * b + 220.9e9 * b * b) /
		            (-27.364e9 - 182.36e9 * b - 98.56e9 * S + 220.9e9 * b * b + 103.4e9 * b * S);
	     }},
	    {10, [] (double, double M, double,
	             double S) { return (122000 - 100000 * M) / (123000 + 39000 * S); }},
	    {11, [] (double, double M, double,
	             double S) { return (1470000 - 1e6 * M) / (1471000 + 470000 * S); }},
	    {12, [] (double, double M, double,
	             double S) { return (1470000 - 1e6 * M) / (1471000 + 470000 * S); }},
	    {13, [] (double, double M, double,
	             double S) { return (1470000 - 1e6 * M) / (1471000 + 470000 * S); }},
	    {14, [] (double, double M, double,
	             double S) { return (1470000 - 1e6 * M) / (1471000 + 470000 * S); }},
	};
	const Knobs knobs[] = {{0.5, 0.5, 0.5, 1.0}, {0.2, 0.8, 0.9, 0.4}, {1.0, 0.01, 0.05, 3.0}};
	for (const auto& c : cases)
	{
		for (const int type : {kGuitar, kBass})
		{
			for (const auto& k : knobs)
			{
				const TransferFunction h = coefficients (c.model, type, k.T, k.M, k.B, k.S);
				if (!c.dc)
				{
					EXPECT_EQ (h.b[0], 0.0) << c.model;
					EXPECT_NE (h.a[0], 0.0) << c.model;
					continue;
				}
				// Model 2's BASS network has its own polynomials with the same DC path.
				const double expected = c.dc (k.T, k.M, k.B, k.S);
				EXPECT_NE (expected, 0.0);
				EXPECT_NEAR (h.b[0] / h.a[0], expected, 1e-12 * std::abs (expected))
				    << "model " << c.model;
			}
		}
	}
	// The stated value for "HiFi_Flat" at the middle positions.
	const TransferFunction flat = coefficients (11, kGuitar, 0.5, 0.5, 0.5, 1.0);
	// This is model 11's formula at M = 0.5, S = 1: (1470000 - 500000) / (1471000 + 470000).
	EXPECT_NEAR (evaluate (flat, 0.0).real (), 970000.0 / 1941000.0, 1e-15);
}

// Routh-Hurwitz on the denominator: a passive network has every pole in the left half plane.
bool hurwitz (const TransferFunction& h)
{
	// Zero leading coefficients are dropped to find the real degree of the denominator.
	int order = 4;
	while (order > 0 && h.a[order] == 0.0)
		--order;
	// Multiplying by the leading sign makes the leading coefficient positive, so both polarities
	// of the same polynomial are judged alike.
	const double sign = h.a[order] > 0 ? 1.0 : -1.0;
	double a[5];
	for (int p = 0; p <= 4; ++p)
		a[p] = sign * h.a[p];
	// Every coefficient must be positive. For degree 2 or less this condition alone decides
	// stability.
	for (int p = 0; p <= order; ++p)
		if (!(a[p] > 0.0))
			return false;
	// Degree 3 also needs a2 * a1 > a3 * a0.
	if (order == 3)
		return a[2] * a[1] > a[3] * a[0];
	// Degree 4 also needs the second and third Hurwitz determinants to be positive, written out
	// here without division.
	if (order == 4)
		return a[3] * a[2] > a[4] * a[1] &&
		       a[3] * a[2] * a[1] > a[4] * a[1] * a[1] + a[3] * a[3] * a[0];
	return true;
}

TEST (ToneStack, EveryModelIsStableAndFiniteAcrossTheKnobRanges)
{
	// The values 0.5 and 0.5001 sit on either side of the taper's knee.
	const double positions[] = {0.01, 0.25, 0.5, 0.5001, 0.8, 0.99};
	const double slopes[] = {0.25, 1.0, 4.0};
	const double frequencies[] = {1.0, 100.0, 3000.0, 22050.0, 96000.0};
	for (int model = 0; model < kToneStackModelCount; ++model)
	{
		for (const int type : {kGuitar, kBass})
		{
			// Unstable sets are counted rather than asserted one by one, so the finiteness check
			// still runs over the whole grid.
			int unstable = 0;
			for (double T : positions)
				for (double M : positions)
					for (double B : positions)
						for (double S : slopes)
						{
							const TransferFunction h = coefficients (model, type, T, M, B, S);
							if (!hurwitz (h))
								++unstable;
							for (double f : frequencies)
							{
								const Complex v = evaluate (h, Complex (0.0, kTwoPi * f));
								ASSERT_TRUE (std::isfinite (v.real ()) && std::isfinite (v.imag ()))
								    << "model " << model << " f " << f;
							}
						}
			EXPECT_EQ (unstable, 0) << "model " << model << " type " << type;
		}
	}
}

TEST (ToneStack, BassIsGuitarAtTwiceTheFrequency)
{
	const Knobs knobs[] = {{0.5, 0.5, 0.5, 1.0}, {0.15, 0.7, 0.85, 2.5}, {0.9, 0.1, 0.3, 0.25}};
	const double frequencies[] = {20.0, 180.0, 1000.0, 7000.0, 20000.0};
	for (int model = 0; model < kToneStackModelCount; ++model)
	{
		for (const auto& k : knobs)
		{
			// Model 2 takes its slope position from the slope shift on a guitar and from the mid knob
			// on a bass; the two networks coincide when they agree.
			const double M = model == 2 ? slopePosition (k.S) : k.M;
			const TransferFunction guitar = coefficients (model, kGuitar, k.T, M, k.B, k.S);
			const TransferFunction bass = coefficients (model, kBass, k.T, M, k.B, k.S);
			// Doubling the capacitors changes only the polynomials, so the overall scale must
			// match.
			EXPECT_EQ (guitar.scale, bass.scale);
			for (double f : frequencies)
			{
				// The guitar response at 2f must equal the bass response at f.
				const Complex g = evaluate (guitar, Complex (0.0, kTwoPi * 2.0 * f));
				const Complex b = evaluate (bass, Complex (0.0, kTwoPi * f));
				EXPECT_LT (std::abs (b - g), 1e-9 * std::abs (g))
				    << "model " << model << " f " << f;
			}
		}
	}
}

TEST (ToneStack, ClassicJFollowsTheSlopePositionInEveryCoefficient)
{
	// Guitar a2 at J = 1 is the fixed form; away from it a2 moves with J as a quarter of the bass a2.
	const double T = 0.4, B = 0.7;
	const double fixedA2 = -3.41356488 - 3.0633472 * T - 39.11406552 * B + 2.580112 * T * T +
	                       35.09302 * B * B - 25.6141728 * T * B + 22.7574 * T * B * B;
	// This S makes slopePosition exactly 1: 1.066666666 * 3.75 / 3.75 - 0.066666666.
	const double sAtJ1 = (1.0 + 0.066666666) * 3.75;
	EXPECT_NEAR (coefficients (2, kGuitar, T, 0.5, B, sAtJ1).a[2], fixedA2, 1e-12);
	for (double S : {0.25, 1.0, 4.0})
	{
		const TransferFunction guitar = coefficients (2, kGuitar, T, 0.5, B, S);
		const TransferFunction bass = coefficients (2, kBass, T, slopePosition (S), B, S);
		// For the other slopes, the bass network takes the matching slope position on its M input.
		EXPECT_NEAR (guitar.a[2], bass.a[2] / 4.0, 1e-12) << S;
	}
	EXPECT_EQ (coefficients (2, kGuitar, T, 0.5, B, 0.25).order, 4);
	EXPECT_EQ (coefficients (4, kGuitar, T, 0.5, B, 1.0).order, 4);
}

TEST (ToneStack, TaperIsContinuousAndEndsAtNineTenths)
{
	// Just past the knee, 1.6 * 0.50001 - 0.7 = 0.100016, within 1e-4 of the value 0.1 at the
	// knee.
	EXPECT_NEAR (toneStackTaper (0.5), toneStackTaper (0.50001), 1e-4);
	EXPECT_DOUBLE_EQ (toneStackTaper (0.5), 0.1);
	EXPECT_DOUBLE_EQ (toneStackTaper (1.0), 0.9);
	// Below the knee the taper is 0.2 * v, so 0.25 maps to 0.05.
	EXPECT_DOUBLE_EQ (toneStackTaper (0.25), 0.05);
}

TEST (ToneStack, UnknownModelsAreRefused)
{
	TransferFunction h;
	// The 42 is a marker: a refused model must leave the output untouched.
	h.b[0] = 42.0;
	for (int model : {-1, 15, 1000})
		EXPECT_FALSE (toneStackTransferFunction (model, kGuitar, 0.5, 0.5, 0.5, 1.0, h)) << model;
	EXPECT_EQ (h.b[0], 42.0);
}

} // namespace
