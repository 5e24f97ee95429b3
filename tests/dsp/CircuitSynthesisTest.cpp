// Response synthesis of the circuit filters: bins and taps against a direct evaluation of H, the
// BASS capacitor doubling as a doubled sample rate, the stage networks' gains, "LG", and the
// selections that must leave the previous response in force.

#include "dsp/CCircuitFir.h"
#include "dsp/StageNetworkModels.h"
#include "dsp/ToneStackModels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace Ferrowind::Dsp;

namespace {

using Complex = std::complex<double>;
// Full turn in radians, used both for the bin angular frequencies and for the exp(i 2 pi j / N)
// table.
constexpr double kTwoPi = 6.283185307179586;
constexpr double kPi = kTwoPi / 2;
// Length of the synthesis transform and of the working response; only the first kN / 2 = 1024 taps
// are kept, and the rest must be exactly zero.
constexpr int kN = 2048;
// Values for the `type` argument of every select call and model function; kBass doubles the
// capacitors, which the BASS-versus-GUITAR test turns into a doubled sample rate.
constexpr int kGuitar = 0;
constexpr int kBass = 1;
// 0.0004 per bin times the N of the backward transform.
constexpr double kTapFactor = 0.0004 * kN;
// Expected h.scale of every cathode, gain-network and coupling selection; it multiplies their
// taps, so it also enters every expected gain below.
constexpr double kStageScale = 1.75;
const double kToneStackScale[kToneStackModelCount] = {1, 2.65, 1.5, 2.5, 0.9, 1,   1, 2,
                                                      3, 1.75, 1.4, 1,   1.2, 0.8, 1};

// Builds a filter whose transform and response lengths are both kN, with decay 0 and gain 1.
std::unique_ptr<CCircuitFir>
makeFir (int sampleRate, CCircuitFir::CircuitRole role = CCircuitFir::CircuitRole::Coupling)
{
	auto fir = std::make_unique<CCircuitFir> (role, sampleRate, 0, kN, kN, 64, 0);
	// Zero decay and unit gain leave the working response equal to the synthesised one, and the
	// bins-and-taps test checks this tap for tap with ASSERT_EQ.
	fir->setDecay (0.0, sampleRate);
	fir->setGain (1.0);
	return fir;
}

// Evaluates H(s) = sum b[p] s^p / sum a[p] s^p for orders 0 to 4 by accumulating powers of s; e.g.
// b = {0, 1}, a = {1, 1} at s = i gives i / (1 + i) = 0.5 + 0.5i.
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

// Frequency response of the working response at f.
Complex dtft (const double* taps, double f, int sampleRate)
{
	Complex sum = 0.0;
	// Sums all kN taps, the zeroed upper half included, against exp(-i 2 pi f n / rate); at f = 0
	// this is the plain sum of the taps, the DC gain.
	for (int n = 0; n < kN; ++n)
		sum += taps[n] * std::polar (1.0, -kTwoPi * f * n / sampleRate);
	return sum;
}

// Largest magnitude among the first n values, 0 when n is 0; the tap tests use it as the scale for
// their tolerances.
double maxAbs (const double* v, int n)
{
	double m = 0.0;
	for (int i = 0; i < n; ++i)
		m = std::max (m, std::abs (v[i]));
	return m;
}

// One selection of any role, with the coefficients it is built from and its scale D.
struct Selection
{
	std::string name;
	// Applies the selection to a filter for the given type and rate.
	std::function<void (CCircuitFir&, int type, int rate)> select;
	// Builds the same H directly from the model functions, so the filter's synthesis can be
	// checked against it.
	std::function<TransferFunction (int type)> coefficients;
	// The h.scale the model function must report for this selection.
	double scale;
};

// Lists all tone-stack models at fixed knobs, ten cathode models, gain networks 0 to 5 at knob
// 0.37 and coupling models 0 to 2, each paired with its model function.
std::vector<Selection> everySelection ()
{
	std::vector<Selection> all;
	// Fixed knobs shared by every tone-stack case; S is also passed as the slope argument.
	const double T = 0.3, M = 0.6, B = 0.8, S = 1.7;
	for (int m = 0; m < kToneStackModelCount; ++m)
	{
		// Model 2 reads the slope position from S on a guitar and from the mid knob on a bass;
		// with both equal the two networks are one.
		const double mids = m == 2 ? S / 3.75 - 0.066666666 : M;
		// For model 2 the mid argument is 1.7 / 3.75 - 0.0667 ≈ 0.387 instead of M = 0.6; every
		// other model takes M.
		all.push_back ({"tone stack " + std::to_string (m),
		                [=] (CCircuitFir& f, int type, int rate) {
			                f.selectToneStack (m, type, T, mids, B, S, rate);
		                },
		                [=] (int type) {
			                TransferFunction h;
			                EXPECT_TRUE (toneStackTransferFunction (m, type, T, mids, B, S, h));
			                return h;
		                },
		                kToneStackScale[m]});
	}
	// Cathode models 5, 7 and 9 are skipped here; the unknown-selection test selects them and
	// expects the response to stay unchanged (9 as BASS).
	for (int m : {0, 1, 2, 3, 4, 6, 8, 10, 11, 12})
		all.push_back (
		    {"cathode " + std::to_string (m),
		     [=] (CCircuitFir& f, int type, int rate) { f.selectCathodeModel (m, type, rate); },
		     [=] (int type) {
			     TransferFunction h;
			     EXPECT_TRUE (cathodeTransferFunction (m, type, h));
			     return h;
		     },
		     kStageScale});
	// Gain networks 0 to 5 at knob 0.37; network 6, the single-tap plain gain, is tested on its
	// own.
	for (int m = 0; m < 6; ++m)
		all.push_back ({"gain network " + std::to_string (m),
		                [=] (CCircuitFir& f, int type, int rate) {
			                f.selectGainNetwork (m, type, 0.37, rate);
		                },
		                [=] (int type) {
			                TransferFunction h;
			                EXPECT_TRUE (gainNetworkTransferFunction (m, type, 0.37, h));
			                return h;
		                },
		                kStageScale});
	for (int m = 0; m < 3; ++m)
		all.push_back (
		    {"coupling " + std::to_string (m),
		     [=] (CCircuitFir& f, int type, int rate) { f.selectCouplingModel (m, type, rate); },
		     [=] (int type) {
			     TransferFunction h;
			     EXPECT_TRUE (couplingTransferFunction (m, type, h));
			     return h;
		     },
		     kStageScale});
	return all;
}

TEST (CircuitSynthesis, BinsAndTapsFollowTheDirectEvaluationOfH)
{
	// exp(i 2 pi j / N), so the reference inverse transform below needs no transform of its own.
	std::vector<Complex> turn (kN);
	for (int j = 0; j < kN; ++j)
		turn[j] = std::polar (1.0, kTwoPi * j / kN);

	// Worst relative errors, kept only for the summary printed at the end.
	double worstBin = 0.0, worstTap = 0.0;
	for (const auto& sel : everySelection ())
	{
		for (const int type : {kGuitar, kBass})
		{
			for (const int rate : {44100, 96000})
			{
				// A fresh filter for each selection, type and rate, so no earlier selection
				// carries over.
				auto fir = makeFir (rate);
				sel.select (*fir, type, rate);
				const TransferFunction h = sel.coefficients (type);
				EXPECT_EQ (h.scale, sel.scale) << sel.name;

				std::vector<Complex> bins (kN / 2 + 1);
				// Reference bin k is 0.0004 times H at s = i 2 pi k rate / N, the angular
				// frequency of bin k; at 44100 Hz bin 1 lies at 44100 / 2048 ≈ 21.5 Hz.
				for (int k = 0; k <= kN / 2; ++k)
					bins[k] = 0.0004 * evaluate (h, Complex (0.0, kTwoPi * k * rate / kN));
				// Bins above N/2 are the conjugates, untouched by the backward transform.
				const Complex* spectrum = fir->synthesisedSpectrum ();
				// The stored spectrum at N - k must be the conjugate of reference bin k to 1e-12
				// relative; bins 0 and N / 2 are left out of this loop.
				for (int k = 1; k < kN / 2; ++k)
				{
					const double err =
					    std::abs (spectrum[kN - k] - std::conj (bins[k])) / std::abs (bins[k]);
					worstBin = std::max (worstBin, err);
					ASSERT_LT (err, 1e-12) << sel.name << " bin " << k;
				}

				// Taps: D times N times the inverse DFT, with DC and Nyquist as real bins.
				const double* taps = fir->synthesisedResponse ();
				std::vector<double> expected (kN / 2);
				// Reference inverse for a real response: each pair k, N - k contributes 2 Re(bin k
				// exp(i 2 pi k n / N)), and Nyquist's exp(i pi n) is (-1)^n.
				for (int n = 0; n < kN / 2; ++n)
				{
					double sum = bins[0].real () + ((n & 1) ? -1.0 : 1.0) * bins[kN / 2].real ();
					for (int k = 1; k < kN / 2; ++k)
						sum += 2.0 * (bins[k] * turn[(static_cast<long> (k) * n) % kN]).real ();
					expected[n] = sel.scale * sum;
				}
				// Tolerances are relative to the largest expected tap, and ASSERT_GT rejects a
				// nearly silent response, for which that scale would tell nothing.
				const double scale = maxAbs (expected.data (), kN / 2);
				ASSERT_GT (scale, 1e-3) << sel.name;
				for (int n = 0; n < kN / 2; ++n)
				{
					worstTap = std::max (worstTap, std::abs (taps[n] - expected[n]) / scale);
					ASSERT_NEAR (taps[n], expected[n], 1e-11 * scale) << sel.name << " tap " << n;
				}
				for (int n = kN / 2; n < kN; ++n)
					ASSERT_EQ (taps[n], 0.0) << sel.name << " tap " << n;
				// With makeFir's zero decay and unit gain, the working response must be
				// bit-identical to the synthesised one.
				for (int n = 0; n < kN; ++n)
					ASSERT_EQ (fir->workingResponse ()[n], taps[n]);
			}
		}
	}
	std::printf ("synthesis vs direct evaluation: worst bin %.3g, worst tap %.3g (relative)\n",
	             worstBin, worstTap);
}

// H_BASS(s) = H_GUITAR(2s) puts every BASS bin at 48 kHz on the GUITAR bin at 96 kHz.
TEST (CircuitSynthesis, BassAtOneRateIsGuitarAtTwiceTheRate)
{
	// Bin k at rate r lies at k r / N, so BASS at 48 kHz evaluates H_GUITAR(i 2 pi k 96000 / N),
	// the GUITAR bin k at 96 kHz; with equal scales the taps must agree to 1e-12 of their peak.
	for (const auto& sel : everySelection ())
	{
		auto bass = makeFir (48000);
		auto guitar = makeFir (96000);
		sel.select (*bass, kBass, 48000);
		sel.select (*guitar, kGuitar, 96000);
		const double scale = maxAbs (guitar->synthesisedResponse (), kN);
		ASSERT_GT (scale, 1e-3) << sel.name;
		for (int n = 0; n < kN; ++n)
			ASSERT_NEAR (bass->synthesisedResponse ()[n], guitar->synthesisedResponse ()[n],
			             1e-12 * scale)
			    << sel.name << " tap " << n;
	}
}

TEST (CircuitSynthesis, CathodeGainsAtLowAndHighFrequency)
{
	struct Case
	{
		int model;
		double rk, c;
		bool formB;
	};
	// Each case gives the resistance rk and capacitance c that enter H below, and whether the
	// model uses the second pair of constants k0, k1.
	const Case cases[] = {{0, 1500, 1e-6, false},   {1, 1500, 1e-6, false},
	                      {2, 1500, 1e-6, false},   {3, 1800, 1e-6, true},
	                      {4, 1500, 10e-6, false},  {6, 2200, 10e-6, false},
	                      {8, 3300, 1e-6, false},   {10, 820, 10e-6, false},
	                      {11, 2700, 10e-6, false}, {12, 1800, 10e-6, false}};
	const int rate = 44100;
	for (const auto& c : cases)
	{
		for (const int type : {kGuitar, kBass})
		{
			// BASS doubles the capacitor, matching the model functions.
			const double C = type == kBass ? 2 * c.c : c.c;
			const double k0 = c.formB ? 2200 : 1000, k1 = c.formB ? 2825 : 1625;
			auto H = [&] (double f) {
				const Complex s (0.0, kTwoPi * f);
				// H(s) = k0 (rk C s + 1) / (k1 rk C s + k1 + rk); e.g. model 0 has DC gain 1000 /
				// (1625 + 1500) = 0.32 and top gain 1000 / 1625 ≈ 0.615.
				return (k0 * c.rk * C * s + k0) / (k1 * c.rk * C * s + (k1 + c.rk));
			};
			auto fir = makeFir (rate);
			fir->selectCathodeModel (c.model, type, rate);
			const double* w = fir->workingResponse ();
			// The low-frequency gain holds where the response has died out within the N/2 taps kept;
			// the 10 uF networks ring longer and lose part of it.
			const double tau = k1 * c.rk * C / (k1 + c.rk) * rate;
			// tau is the pole's time constant in samples; model 4 GUITAR gives 1625 · 1500 · 10e-6
			// / 3125 = 7.8 ms ≈ 344 samples at 44.1 kHz, so 10 tau exceeds 1024 and the DC check
			// is skipped, while model 0 with 1 uF gives about 34 samples and is checked.
			if (kN / 2 > 10 * tau)
			{
				const double low = dtft (w, 0.0, rate).real ();
				// Expected DC gain is D · kTapFactor · H(0), to 1%.
				EXPECT_NEAR (low, kStageScale * kTapFactor * H (0.0).real (), 0.01 * low)
				    << "model " << c.model;
			}
			// The high-frequency checks run for every case, including those whose DC check was
			// skipped.
			for (double f : {5000.0, 11025.0})
			{
				const double high = std::abs (dtft (w, f, rate));
				EXPECT_NEAR (high, kStageScale * kTapFactor * std::abs (H (f)), 0.01 * high)
				    << "model " << c.model << " f " << f;
			}
		}
	}
	// The stated figures for the model the engine uses.
	auto fir = makeFir (rate);
	// Model 2 GUITAR at 44.1 kHz: 1.75 · 0.8192 · 0.32 ≈ 0.459 at DC and 1.75 · 0.8192 · 0.615 ≈
	// 0.882 at 11025 Hz, to an absolute 0.01.
	fir->selectCathodeModel (2, kGuitar, rate);
	EXPECT_NEAR (dtft (fir->workingResponse (), 0.0, rate).real (), 1.75 * 0.8192 * 0.32, 0.01);
	EXPECT_NEAR (std::abs (dtft (fir->workingResponse (), 11025.0, rate)), 1.75 * 0.8192 * 0.615,
	             0.01);
}

TEST (CircuitSynthesis, NormalGainNetworkPassesTheKnobFractionAndBlocksDc)
{
	const int rate = 44100;
	for (int model : {1, 3, 5})
	{
		for (const double x : {0.02, 0.3, 1.0})
		{
			auto fir = makeFir (rate);
			fir->selectGainNetwork (model, kGuitar, x, rate);
			// Expected top gain is D · kTapFactor times the divider (x · 1e6 + 1800) / (1e6 +
			// 1800); e.g. x = 0.3 gives 301800 / 1001800 ≈ 0.301.
			const double hf = kStageScale * kTapFactor * (x * 1e6 + 1800) / (1e6 + 1800);
			for (double f : {5000.0, 10000.0})
				EXPECT_NEAR (std::abs (dtft (fir->workingResponse (), f, rate)), hf, 0.005 * hf)
				    << "model " << model << " x " << x << " f " << f;
			// The kept N/2 taps lose the last of the slow 4.7 nF decay, so DC is small, not zero.
			EXPECT_LT (std::abs (dtft (fir->workingResponse (), 0.0, rate).real ()), 0.03 * hf)
			    << "model " << model;
		}
	}
	// Spells out the divider fraction for x = 0.3 in numbers.
	EXPECT_NEAR ((0.3 * 1e6 + 1800) / (1e6 + 1800), 301800.0 / 1001800.0, 1e-15);
}

TEST (CircuitSynthesis, BrightGainNetworkForms)
{
	const double R = 1e6, Rl = 100e3;
	// Bridging capacitor per gain-network model; only models 0, 2 and 4 are read.
	const double c1s[] = {4.7e-9, 4.7e-9, 2.2e-9, 2.2e-9, 1e-9, 1e-9};
	for (int model : {0, 2, 4})
	{
		for (const int type : {kGuitar, kBass})
		{
			// BASS doubles C1, like every other capacitor.
			const double C1 = (type == kBass ? 2 : 1) * c1s[model];
			TransferFunction h;
			ASSERT_TRUE (gainNetworkTransferFunction (model, type, 1.0, h));
			// Full gain: the bridging capacitor drops out and a first-order high pass is left.
			EXPECT_EQ (h.b[2], 0.0);
			EXPECT_EQ (h.a[2], 0.0);
			for (double f : {10.0, 100.0, 1000.0, 20000.0})
			{
				const Complex s (0.0, kTwoPi * f);
				// R C1 s / ((R + Rl) C1 s + 1) is zero at DC and settles at R / (R + Rl) ≈ 0.909;
				// model 0 GUITAR has its corner at 1 / (2 pi · 1.1e6 · 4.7e-9) ≈ 30.8 Hz.
				const Complex expected = R * C1 * s / ((R + Rl) * C1 * s + 1.0);
				EXPECT_LT (std::abs (evaluate (h, s) - expected), 1e-12 * std::abs (expected))
				    << model << " " << f;
			}
			// Below full gain: no DC, and the top end settles at the divider of the pot's upper part.
			for (double x : {0.02, 0.3, 0.7})
			{
				ASSERT_TRUE (gainNetworkTransferFunction (model, type, x, h));
				// evaluate at s = 0 is b[0] / a[0], so b[0] must be exactly zero.
				EXPECT_EQ (evaluate (h, 0.0), Complex (0.0));
				// b[2] / a[2] is H's high-frequency limit; e.g. x = 0.3 gives 300000 / 400000 =
				// 0.75.
				EXPECT_NEAR (h.b[2] / h.a[2], x * R / (Rl + x * R), 1e-12) << model << " x " << x;
			}
		}
	}
}

TEST (CircuitSynthesis, CouplingNetworks)
{
	struct Case
	{
		int model;
		// Expected s^3 coefficient of the denominator for GUITAR.
		double guitarA3;
	};
	// The s^3 coefficient takes the doubled capacitors for BASS like every other one: eight times.
	for (const Case& c : {Case {1, 2.9324592e-9}, Case {2, 8.76744e-10}})
	{
		TransferFunction guitar, bass;
		ASSERT_TRUE (couplingTransferFunction (c.model, kGuitar, guitar));
		ASSERT_TRUE (couplingTransferFunction (c.model, kBass, bass));
		EXPECT_NEAR (guitar.a[3], c.guitarA3, 1e-22);
		// Doubling each capacitor scales every s^3 term by 2^3 = 8.
		EXPECT_NEAR (bass.a[3], 8 * c.guitarA3, 1e-21);
		// A zero b[0] blocks DC, and the denominator is normalised so that a[0] is 1.
		EXPECT_EQ (guitar.b[0], 0.0);
		EXPECT_EQ (guitar.a[0], 1.0);
	}
	TransferFunction h;
	ASSERT_TRUE (couplingTransferFunction (0, kGuitar, h));
	for (double f : {5.0, 50.0, 5000.0})
	{
		const Complex s (0.0, kTwoPi * f);
		// A first-order high pass with corner 1 / (2 pi · 1.02e6 · 4.7e-9) ≈ 33 Hz and top gain
		// 200000 / 1020000 ≈ 0.196.
		const Complex expected = 200000 * 4.7e-9 * s / (1020000 * 4.7e-9 * s + 1.0);
		EXPECT_LT (std::abs (evaluate (h, s) - expected), 1e-12 * std::abs (expected)) << f;
	}
}

TEST (CircuitSynthesis, PlainGainIsASingleTap)
{
	for (const int type : {kGuitar, kBass})
	{
		auto fir = makeFir (48000, CCircuitFir::CircuitRole::GainNetwork);
		// Network 0 first, so network 6 must replace an existing dispersive response; the result
		// is a single tap equal to the knob, 0.5, with no D or 0.0004 factor.
		fir->selectGainNetwork (0, type, 0.8, 48000);
		fir->selectGainNetwork (6, type, 0.5, 48000);
		for (int n = 0; n < kN; ++n)
			ASSERT_EQ (fir->workingResponse ()[n], n == 0 ? 0.5 : 0.0) << n;
	}
}

TEST (CircuitSynthesis, UnknownSelectionsKeepThePreviousResponse)
{
	const int rate = 48000;
	const double nan = std::numeric_limits<double>::quiet_NaN ();
	using Select = std::function<void (CCircuitFir&)>;
	struct Case
	{
		const char* name;
		Select select;
	};
	const Case cases[] = {
	    {"tone stack 15",
	     [] (CCircuitFir& f) { f.selectToneStack (15, 0, 0.5, 0.5, 0.5, 1.0, rate); }},
	    {"tone stack -1",
	     [] (CCircuitFir& f) { f.selectToneStack (-1, 0, 0.5, 0.5, 0.5, 1.0, rate); }},
	    {"cathode 5", [] (CCircuitFir& f) { f.selectCathodeModel (5, 0, rate); }},
	    {"cathode 7", [] (CCircuitFir& f) { f.selectCathodeModel (7, 0, rate); }},
	    {"cathode 9", [] (CCircuitFir& f) { f.selectCathodeModel (9, 1, rate); }},
	    {"cathode 13", [] (CCircuitFir& f) { f.selectCathodeModel (13, 0, rate); }},
	    {"cathode -1", [] (CCircuitFir& f) { f.selectCathodeModel (-1, 0, rate); }},
	    {"gain network 7", [] (CCircuitFir& f) { f.selectGainNetwork (7, 0, 0.5, rate); }},
	    {"gain network -1", [] (CCircuitFir& f) { f.selectGainNetwork (-1, 0, 0.5, rate); }},
	    {"coupling 3", [] (CCircuitFir& f) { f.selectCouplingModel (3, 0, rate); }},
	    {"coupling -1", [] (CCircuitFir& f) { f.selectCouplingModel (-1, 0, rate); }},
	    // A response that would not be finite would poison the convolution history.
	    {"tone stack, NaN treble",
	     [=] (CCircuitFir& f) { f.selectToneStack (0, 0, nan, 0.5, 0.5, 1.0, rate); }},
	    {"LG, NaN gain", [=] (CCircuitFir& f) { f.selectGainNetwork (6, 0, nan, rate); }},
	};
	for (const auto& c : cases)
	{
		auto fir = makeFir (rate);
		// A distinct starting state: tone stack 7 with unusual knobs, then a gain of 0.25, so the
		// snapshot covers a working response taken at a non-unit gain.
		fir->selectToneStack (7, 0, 0.2, 0.4, 0.6, 2.0, rate);
		fir->setGain (0.25);
		// Copies are taken because the accessors point into the filter's own buffers, which the
		// selection under test could overwrite.
		const std::vector<double> synthesised (fir->synthesisedResponse (),
		                                       fir->synthesisedResponse () + kN);
		const std::vector<double> working (fir->workingResponse (), fir->workingResponse () + kN);
		c.select (*fir);
		for (int n = 0; n < kN; ++n)
		{
			ASSERT_EQ (fir->synthesisedResponse ()[n], synthesised[n]) << c.name << " tap " << n;
			ASSERT_EQ (fir->workingResponse ()[n], working[n]) << c.name << " tap " << n;
		}
	}
}

TEST (CircuitSynthesis, ConstructorsStartFromModelZero)
{
	using Role = CCircuitFir::CircuitRole;
	struct Case
	{
		Role role;
		std::function<void (CCircuitFir&)> select;
	};
	const int rate = 44100;
	const Case cases[] = {
	    {Role::ToneStack,
	     [] (CCircuitFir& f) { f.selectToneStack (0, 0, 0.5, 0.5, 0.5, 1.0, rate); }},
	    {Role::GainNetwork, [] (CCircuitFir& f) { f.selectGainNetwork (0, 0, 1.0, rate); }},
	    {Role::Cathode, [] (CCircuitFir& f) { f.selectCathodeModel (0, 0, rate); }},
	    {Role::Coupling, [] (CCircuitFir& f) { f.selectCouplingModel (0, 0, rate); }},
	};
	for (const auto& c : cases)
	{
		// Each role is built with model 0 at 44.1 kHz and compared with a Cathode filter built at
		// 96 kHz and then given that selection at 44.1 kHz, so only the selection, not the
		// construction role or rate, may decide the response.
		CCircuitFir built (c.role, rate, 0, kN, kN, 64, 0);
		CCircuitFir selected (Role::Cathode, 96000, 0, kN, kN, 64, 0);
		c.select (selected);
		// Rules out a match between two all-zero responses.
		EXPECT_GT (maxAbs (built.synthesisedResponse (), kN), 1e-3);
		for (int n = 0; n < kN; ++n)
			ASSERT_EQ (built.synthesisedResponse ()[n], selected.synthesisedResponse ()[n]) << n;
	}
	// The tone-stack constructor takes its knobs; the slope stays at 1.
	CCircuitFir toneStack (0.2, 0.7, 0.9, rate, 1, kN, kN, 64, 0);
	CCircuitFir selected (Role::Cathode, rate, 0, kN, kN, 64, 0);
	// The tone-stack constructor's knobs 0.2, 0.7, 0.9 must give exactly model 0, GUITAR, as
	// selected here.
	selected.selectToneStack (0, 0, 0.2, 0.7, 0.9, 1.0, rate);
	for (int n = 0; n < kN; ++n)
		ASSERT_EQ (toneStack.synthesisedResponse ()[n], selected.synthesisedResponse ()[n]) << n;
}

} // namespace
