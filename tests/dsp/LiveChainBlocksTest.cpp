// The live chain's blocks: circuits as recursive filters that follow the analogue transfer
// function, glide without steps and settle their slow parts; the two-lane anti-aliased curve
// against the one-lane one; the band limit between stages; a cabinet response brought to
// another rate.

#include "dsp/CAnalogFilter.h"
#include "dsp/CAntiderivativeShaper.h"
#include "dsp/CCurvePair.h"
#include "dsp/CLowpass4.h"
#include "dsp/CResponseResampler.h"
#include "dsp/PowerCurve.h"
#include "dsp/StageNetworkModels.h"
#include "dsp/ToneStackModels.h"
#include "dsp/TubeCurves.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <random>
#include <vector>

using namespace Ferrowind::Dsp;

namespace {

constexpr double kPi = std::numbers::pi;

// Magnitude in dB at f of a filter's impulse response of n samples at rate fs.
double responseDb (const std::vector<double>& h, double f, double fs)
{
	std::complex<double> sum = 0.0;
	for (size_t n = 0; n < h.size (); ++n)
		sum += h[n] * std::polar (1.0, -2.0 * kPi * f * double (n) / fs);
	return 20.0 * std::log10 (std::abs (sum));
}

std::vector<double> impulseResponse (CAnalogFilter& f, int n)
{
	std::vector<double> h (n);
	for (int i = 0; i < n; ++i)
		h[i] = f.process (i == 0 ? 1.0 : 0.0);
	return h;
}

struct Circuit
{
	const char* name;
	TransferFunction h;
};

std::vector<Circuit> circuits ()
{
	std::vector<Circuit> out;
	TransferFunction h;
	if (cathodeTransferFunction (2, 0, h))
		out.push_back ({"cathode 2", h});
	if (couplingTransferFunction (1, 1, h))
		out.push_back ({"coupling 1, bass", h});
	if (gainNetworkTransferFunction (0, 0, 0.5, h))
		out.push_back ({"gain network 0 at 0.5", h});
	if (gainNetworkTransferFunction (2, 0, 1.0, h))
		out.push_back ({"gain network 2 at 1", h});
	for (int model : {0, 1, 2, 7, 9, 14})
		for (double pot : {0.01, 0.5, 1.0})
			if (toneStackTransferFunction (model, 0, pot, 0.5, pot, 1.0, h))
				out.push_back ({"tone stack", h});
	return out;
}

TEST (AnalogFilter, FollowsTheTransferFunctionBelow10kHz)
{
	// At 192 kHz the trapezoidal rule bends 10 kHz by under 1 %; the levels agree to 0.1 dB.
	constexpr double fs = 192000;
	for (const Circuit& c : circuits ())
	{
		CAnalogFilter f;
		ASSERT_TRUE (f.design (c.h, 2.0, fs, 0)) << c.name;
		const auto h = impulseResponse (f, static_cast<int> (fs));
		for (double hz : {40.0, 100.0, 400.0, 1000.0, 3000.0, 10000.0})
		{
			const double want = 20.0 * std::log10 (2.0 * std::abs (c.h.evaluate (2.0 * kPi * hz)));
			EXPECT_NEAR (responseDb (h, hz, fs), want, 0.1) << c.name << " at " << hz << " Hz";
		}
	}
}

TEST (AnalogFilter, RefusesWhatItCannotRunAndKeepsItsResponse)
{
	CAnalogFilter f;
	TransferFunction lowpass;
	lowpass.order = 3;
	lowpass.b[0] = 1000.0;
	lowpass.a[0] = 1000.0;
	lowpass.a[1] = 1.0;
	ASSERT_TRUE (f.design (lowpass, 1.0, 48000, 0));
	TransferFunction resonant = lowpass; // s^2 + s + 1e6: complex poles
	resonant.a[0] = 1e6;
	resonant.a[2] = 1.0;
	TransferFunction improper = lowpass; // s^2 / (s + 1000)
	improper.b[0] = 0.0;
	improper.b[2] = 1.0;
	TransferFunction broken = lowpass;
	broken.b[1] = std::nan ("");
	for (const TransferFunction* h : {&resonant, &improper, &broken})
		EXPECT_FALSE (f.design (*h, 1.0, 48000, 0));
	EXPECT_EQ (f.termCount (), 1);
	EXPECT_NEAR (f.pole (0), -1000.0, 1e-9);
	EXPECT_NEAR (f.residue (0), 1000.0, 1e-9);
}

TEST (AnalogFilter, GlidesToAnotherResponseWithoutAStep)
{
	// A sine through a tone stack whose treble jumps, once at once and once over 480 samples:
	// the glide moves the output by no more per sample than the sine itself does.
	constexpr double fs = 192000;
	TransferFunction from, to;
	ASSERT_TRUE (toneStackTransferFunction (0, 0, 0.1, 0.5, 0.5, 1.0, from));
	ASSERT_TRUE (toneStackTransferFunction (0, 0, 1.0, 0.5, 0.5, 1.0, to));
	double worstStep[2] = {};
	for (int glide : {0, 480})
	{
		CAnalogFilter f;
		f.design (from, 1.0, fs, 0);
		double last = 0.0;
		double worst = 0.0;
		for (int n = 0; n < 20000; ++n)
		{
			if (n == 10000)
				f.design (to, 1.0, fs, glide);
			const double y = f.process (std::sin (2.0 * kPi * 3000.0 * n / fs));
			if (n > 9000)
				worst = std::max (worst, std::fabs (y - last));
			last = y;
		}
		worstStep[glide == 0 ? 0 : 1] = worst;
	}
	// Even a jump keeps the state; the glide is smoother still.
	EXPECT_LT (worstStep[1], worstStep[0]);
	EXPECT_LT (worstStep[1], 1.05 * 2.0 * kPi * 3000.0 / fs * 1.2);
}

TEST (AnalogFilter, SettlesItsSlowTermsFromTheInputLevel)
{
	// A tone stack with a 5 Hz pole started from silence on a steady input with an offset: after
	// 60 ms it is still far from where it would be; settled from the level it is close.
	constexpr double fs = 96000;
	TransferFunction h;
	ASSERT_TRUE (toneStackTransferFunction (1, 0, 0.5, 0.5, 0.5, 1.0, h));
	auto input = [] (int n) { return 0.3 + 0.2 * std::sin (2.0 * kPi * 220.0 * n / fs); };
	CAnalogFilter always, fresh, settled;
	for (CAnalogFilter* f : {&always, &fresh, &settled})
		f->design (h, 1.0, fs, 0);
	const int start = static_cast<int> (fs); // "always" has run a second by then
	const int span = static_cast<int> (0.06 * fs);
	for (int n = 0; n < start + span; ++n)
	{
		const double x = input (n);
		const __m128d pair = _mm_set1_pd (x);
		always.processPair (pair);
		if (n >= start)
		{
			fresh.processPair (pair);
			settled.processPair (pair);
		}
	}
	settled.settleSlowTerms (_mm_set1_pd (0.3), 2.0 * kPi * 10.0, span);
	double error[2] = {};
	for (int n = start + span; n < start + span + 2000; ++n)
	{
		const __m128d pair = _mm_set1_pd (input (n));
		const double want = _mm_cvtsd_f64 (always.processPair (pair));
		error[0] = std::max (error[0], std::fabs (_mm_cvtsd_f64 (fresh.processPair (pair)) - want));
		error[1] =
		    std::max (error[1], std::fabs (_mm_cvtsd_f64 (settled.processPair (pair)) - want));
	}
	EXPECT_LT (error[1], 0.05 * error[0]) << error[0] << " " << error[1];
}

TEST (AnalogFilter, PairLanesMatchTheOneLaneFilter)
{
	TransferFunction h;
	ASSERT_TRUE (toneStackTransferFunction (2, 0, 0.3, 0.6, 0.9, 1.0, h));
	CAnalogFilter one, two;
	one.design (h, 1.0, 176400, 0);
	two.design (h, 1.0, 176400, 0);
	std::mt19937 random (3);
	std::uniform_real_distribution<double> u (-1.0, 1.0);
	for (int n = 0; n < 5000; ++n)
	{
		const double x = u (random);
		double lanes[2];
		_mm_storeu_pd (lanes, two.processPair (_mm_set_pd (0.5 * x, x)));
		const double y = one.process (x);
		ASSERT_NEAR (lanes[0], y, 1e-12 * (1.0 + std::fabs (y)));
		ASSERT_NEAR (lanes[1], 0.5 * y, 1e-12 * (1.0 + std::fabs (y)));
	}
}

TEST (AnalogFilter, BlocksGiveTheBitsOfSampleBySample)
{
	// Circuits of one to three terms and a plain gain, each redesigned with a glide that ends
	// inside a block: runs of 4 and of 3 samples must give what one sample at a time gives.
	TransferFunction stack, cathode;
	ASSERT_TRUE (toneStackTransferFunction (2, 0, 0.3, 0.6, 0.9, 1.0, stack));
	ASSERT_TRUE (cathodeTransferFunction (2, 0, cathode));
	// No function: a plain gain.
	auto design = [] (CAnalogFilter& f, const TransferFunction* h, double gain, int glide) {
		if (!h)
		{
			f.designGain (gain, glide);
			return true;
		}
		return f.design (*h, gain, 192000, glide);
	};
	std::mt19937 random (5);
	std::uniform_real_distribution<double> u (-1.0, 1.0);
	for (const TransferFunction* h : {&stack, &cathode, static_cast<TransferFunction*> (nullptr)})
		for (int run : {4, 3})
		{
			CAnalogFilter one, block;
			for (CAnalogFilter* f : {&one, &block})
				ASSERT_TRUE (design (*f, h, 0.8, 0));
			__m128d x[4];
			for (int n = 0; n < 4000; n += run)
			{
				if (n == 1200)
				{
					for (CAnalogFilter* f : {&one, &block})
						ASSERT_TRUE (design (*f, h, 1.7, 301));
				}
				for (int i = 0; i < run; ++i)
					x[i] = _mm_set_pd (u (random), u (random));
				__m128d want[4];
				for (int i = 0; i < run; ++i)
					want[i] = one.processPair (x[i]);
				block.processPairs (x, run);
				for (int i = 0; i < run; ++i)
					ASSERT_EQ (_mm_movemask_pd (_mm_cmpeq_pd (x[i], want[i])), 3) << n;
			}
		}
	CLowpass4 one, block;
	one.setCutoff (24000, 192000);
	block.setCutoff (24000, 192000);
	__m128d x[4];
	for (int n = 0; n < 400; n += 4)
	{
		for (int i = 0; i < 4; ++i)
			x[i] = _mm_set_pd (u (random), u (random));
		__m128d want[4];
		for (int i = 0; i < 4; ++i)
			want[i] = one.processPair (x[i]);
		block.processPairs (x, 4);
		for (int i = 0; i < 4; ++i)
			ASSERT_EQ (_mm_movemask_pd (_mm_cmpeq_pd (x[i], want[i])), 3) << n;
	}
}

TEST (CurvePair, EachLaneIsTheOneLaneAntiderivativeCurve)
{
	struct Curve
	{
		const double* table;
		int points;
	};
	for (const Curve c : {Curve {kTubeCurves[0], 101}, Curve {kTubeCurves[2], 101},
	                      Curve {kPowerCurve, kPowerCurvePoints}})
	{
		CCurvePair pair;
		pair.bind (c.table, c.points);
		CAntiderivativeShaper left (c.table, c.points), right (c.table, c.points);
		std::mt19937 random (7);
		std::uniform_real_distribution<double> u (-3.0, 3.0);
		double a = 0.0;
		for (int n = 0; n < 20000; ++n)
		{
			// Big jumps, small steps, standing still and steps across the ends.
			a = n % 5 == 0 ? u (random) : n % 5 == 1 ? a : a + 1e-3 * u (random);
			const double b = n % 7 == 0 ? 1.0 : -0.5 * a;
			double lanes[2];
			_mm_storeu_pd (lanes, pair.process (_mm_set_pd (b, a)));
			left.process (a);
			right.process (b);
			ASSERT_NEAR (lanes[0], left.output (), 1e-9) << n;
			ASSERT_NEAR (lanes[1], right.output (), 1e-9) << n;
		}
	}
}

TEST (CurvePair, SuccessiveSamplesGiveTheBitsOfOneByOne)
{
	CCurvePair one, two;
	one.bind (kTubeCurves[1], 101);
	two.bind (kTubeCurves[1], 101);
	std::mt19937 random (11);
	std::uniform_real_distribution<double> u (-3.0, 3.0);
	double a = 0.0;
	for (int n = 0; n < 20000; n += 2)
	{
		double x[2];
		for (double& v : x)
		{
			// Big jumps, small steps and standing still, across the pairs' boundaries too.
			const int k = (n + int (&v - x)) % 7;
			a = k == 0 ? u (random) : k < 3 ? a : a + 1e-3 * u (random);
			v = a;
		}
		double want[2], got[2];
		for (int i = 0; i < 2; ++i)
			want[i] = _mm_cvtsd_f64 (one.process (_mm_set_pd (0.0, x[i])));
		_mm_storeu_pd (got, two.processSuccessive (_mm_set_pd (x[1], x[0])));
		ASSERT_EQ (got[0], want[0]) << n;
		ASSERT_EQ (got[1], want[1]) << n;
	}
}

TEST (Lowpass4, IsButterworth)
{
	constexpr double fs = 192000;
	CLowpass4 lp;
	lp.setCutoff (24000, fs);
	std::vector<double> h (8192);
	for (size_t n = 0; n < h.size (); ++n)
	{
		double lanes[2];
		_mm_storeu_pd (lanes, lp.processPair (_mm_set_pd (0.0, n == 0 ? 1.0 : 0.0)));
		h[n] = lanes[0];
		EXPECT_EQ (lanes[1], 0.0);
	}
	// Prewarped: -3 dB at the corner; flat through the audio band; 24 dB per octave beyond.
	EXPECT_NEAR (responseDb (h, 24000, fs), -3.01, 0.02);
	EXPECT_NEAR (responseDb (h, 10000, fs), 0.0, 0.02);
	EXPECT_LT (responseDb (h, 80000, fs), -40.0);
	CLowpass4 scalar;
	scalar.setCutoff (24000, fs);
	for (size_t n = 0; n < 100; ++n)
		EXPECT_NEAR (scalar.process (n == 0 ? 1.0 : 0.0), h[n], 1e-15);
}

TEST (ResponseResampler, KeepsTheResponseAtTheSameFrequencies)
{
	// A response with a resonance at 3 kHz that starts, as a miked cabinet's does, after a
	// moment of silence: brought to another rate it keeps the resonance where it was and the
	// level of the band.
	for (auto [from, to] : {std::pair {44100, 48000}, std::pair {96000, 88200},
	                        std::pair {96000, 192000}, std::pair {44100, 44100}})
	{
		std::vector<double> h (1024);
		const int onset = from / 2000;
		for (int n = onset; n < int (h.size ()); ++n)
			h[n] = std::exp (-double (n - onset) / (0.002 * from)) *
			       std::sin (2.0 * kPi * 3000.0 * double (n - onset) / from);
		CResponseResampler resampler (from, to);
		std::vector<double> out (resampler.length (int (h.size ())));
		ASSERT_EQ (resampler.process (h.data (), int (h.size ()), out.data (), int (out.size ())),
		           int (out.size ()));
		for (double hz : {500.0, 2000.0, 3000.0, 5000.0, 9000.0, 15000.0})
			EXPECT_NEAR (responseDb (out, hz, to), responseDb (h, hz, from), 0.05)
			    << from << " -> " << to << " at " << hz;
		if (from == to)
		{
			EXPECT_EQ (out, h);
		}
	}
}

} // namespace
