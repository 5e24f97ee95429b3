/*
 * Checks the cabinet convolver against direct and takeover reference convolutions over one shared
 * table bank. The bank is built once for the suite, and `table` addresses it by index so tests can
 * compare the convolver's component pointers with it. `make` builds a convolver over the bank.
 * `run` feeds one sample at a time and collects outputs, and it can run in pieces so that a test
 * can change settings between two samples. The tests cover table selection per program and rate,
 * windowing, gains and side sign, latency, silence before decay is set, and takeover after a
 * change.
 */
#include "ConvolutionReference.h"

#include "dsp/CCabConvolver.h"
#include "dsp/CabinetProgramMap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace Ferrowind::Dsp;

using namespace convref;
namespace CabinetBank = Ferrowind::CabinetBank;

namespace {

constexpr int kRate = 44100;

// A bank of the real shape: T0 silent, every other table random, except the two tables of
// program 8: T21 a unit impulse at tap 0, T22 0.5 at tap 300.
class CabConvolverTest : public ::testing::Test
{
protected:
	// Runs once for the whole suite, so every test sees the same bank; seed 1000 + t makes each
	// table reproducible and different from the others.
	static void SetUpTestSuite ()
	{
		bank = new std::vector<double> (
		    static_cast<size_t> (CabinetBank::kTableCount) * CabinetBank::kTableLength, 0.0);
		for (int t = 1; t < CabinetBank::kTableCount; ++t)
		{
			const auto v = randomVector (CabinetBank::kTableLength, 1000u + t);
			std::copy (v.begin (), v.end (), table (t));
		}
		// T21 and T22 are cleared after the random fill so that program 8 holds exact single taps.
		std::fill_n (table (21), CabinetBank::kTableLength, 0.0);
		table (21)[0] = 1.0;
		std::fill_n (table (22), CabinetBank::kTableLength, 0.0);
		table (22)[300] = 0.5;
	}
	static void TearDownTestSuite ()
	{
		delete bank;
		bank = nullptr;
	}
	// Table t starts t * kTableLength doubles into the flat bank, so table 22 starts at 22 *
	// kTableLength.
	static double* table (int t)
	{
		return bank->data () + static_cast<size_t> (t) * CabinetBank::kTableLength;
	}

	// The defaults give N 1024, 1024 taps and 32-sample partitions; latency 2L - 1 is then 63, the
	// delay the impulse and takeover tests use.
	static std::unique_ptr<CCabConvolver> make (int program, int rate, int channel, int N = 1024,
	                                            int irLength = 1024, int L = 32, int start = 0)
	{
		return std::make_unique<CCabConvolver> (bank->data (), program, rate, channel, N, irLength,
		                                        L, start);
	}

	// A negative `to` means the end of x. Running [0, change) and then [change, T) on the same
	// convolver continues its state, so the pieces join into one output.
	static std::vector<double> run (CCabConvolver& cab, const std::vector<double>& x, int from = 0,
	                                int to = -1)
	{
		if (to < 0)
			to = static_cast<int> (x.size ());
		std::vector<double> y;
		for (int t = from; t < to; ++t)
		{
			cab.processSample (x[t]);
			y.push_back (cab.output ());
		}
		return y;
	}

	static std::vector<double>* bank;
};

std::vector<double>* CabConvolverTest::bank = nullptr;

TEST_F (CabConvolverTest, ProgramMapBindsTheTablesByPointer)
{
	struct Case
	{
		int program, rate, a, b, c;
	};
	// Rows cover the rate threshold for program 7 (49999 against 50000) and high program numbers.
	// Programs -1 and 584 expect the same tables as program 0 at the same rate.
	const Case cases[] = {
	    {0, 44100, 165, 0, 17},  {0, 96000, 22, 0, 18},    {1, 48000, 1, 3, 5},
	    {2, 44100, 7, 9, 5},     {3, 88200, 12, 10, 6},    {4, 22050, 13, 9, 5},
	    {5, 192000, 16, 10, 6},  {6, 49999, 7, 9, 17},     {7, 49999, 7, 9, 19},
	    {7, 50000, 8, 10, 20},   {8, 44100, 21, 0, 0},     {8, 50000, 22, 0, 0},
	    {80, 44100, 165, 0, 0},  {583, 48000, 1171, 0, 0}, {583, 96000, 1172, 0, 0},
	    {-1, 44100, 165, 0, 17}, {584, 96000, 22, 0, 18},
	};
	auto cab = make (0, kRate, 0);
	for (const auto& c : cases)
	{
		const CabComponentTables t = cabinetComponentTables (c.program, c.rate);
		EXPECT_EQ (t.a, c.a) << c.program << " @ " << c.rate;
		EXPECT_EQ (t.b, c.b) << c.program << " @ " << c.rate;
		EXPECT_EQ (t.c, c.c) << c.program << " @ " << c.rate;
		cab->loadProgram (c.program, c.rate);
		// Pointer equality, not equal contents: the loaded component must point into the bank.
		EXPECT_EQ (cab->component (0).data (), table (c.a)) << c.program << " @ " << c.rate;
		EXPECT_EQ (cab->component (1).data (), table (c.b)) << c.program << " @ " << c.rate;
		EXPECT_EQ (cab->component (2).data (), table (c.c)) << c.program << " @ " << c.rate;
		EXPECT_EQ (cab->component (0).length (), 1024);
	}
}

TEST_F (CabConvolverTest, MixesComponentsWithGainsWindowsAndSideSign)
{
	struct Sizes
	{
		int N, irLength, L, start;
	};
	const Sizes sizes[] = {{1024, 1024, 32, 0}, {512, 256, 8, 128}, {64, 64, 64, 0}};
	const double g[3] = {0.7, 0.4, 1.3};
	const double r[3] = {100.0, 400.0, 0.0};
	double worstRelative = 0.0;
	for (const auto& s : sizes)
		for (int channel : {0, 1})
		{
			auto cab = make (1, kRate, channel, s.N, s.irLength, s.L, s.start);
			// Component k's tap i is scaled by exp(-i * r[k] / rate); with r 100 at 44100, tap 441
			// is scaled by exp(-1).
			cab->setComponentDecay (r[0], r[1], r[2], kRate);
			cab->setComponentGains (g[0], g[1], g[2]);

			// Program 1 at the low rate: T1, T3, T5.
			const double* c[3] = {table (1), table (3), table (5)};
			// Only component b takes the channel sign: plus on channel 0, minus on channel 1.
			const double sign = channel == 0 ? 1.0 : -1.0;
			std::vector<double> taps (s.irLength);
			for (int i = 0; i < s.N; ++i)
			{
				double expected = 0.0;
				// Taps outside [start, start + irLength) must be zero; for {512, 256, 8, 128},
				// taps 0 to 127 and 384 to 511 stay zero.
				if (i >= s.start && i < s.start + s.irLength)
				{
					for (int k = 0; k < 3; ++k)
						expected +=
						    (k == 1 ? sign : 1.0) * std::exp (-i * r[k] / kRate) * g[k] * c[k][i];
					taps[i - s.start] = expected;
				}
				ASSERT_NEAR (cab->workingResponse ()[i], expected, 1e-14)
				    << "channel " << channel << " tap " << i;
			}

			const auto x = randomVector (2 * s.irLength + 3 * s.L, 61u);
			const auto y = run (*cab, x);
			const auto direct = directConvolution (x, taps, 2 * s.L - 1);
			const double err = maxAbsDifference (y, direct);
			// The tolerance grows with irLength because rounding accumulates over more taps.
			EXPECT_LT (err, 1e-13 * s.irLength)
			    << "N " << s.N << " L " << s.L << " channel " << channel;
			worstRelative = std::max (worstRelative, err / maxAbs (direct));
		}
	std::printf ("cabinet vs direct convolution: worst max|error| / max|output| = %.3g\n",
	             worstRelative);
}

TEST_F (CabConvolverTest, ImpulseComesOutAfter63SamplesPlusTapDelay)
{
	struct Case
	{
		int rate, tap;
		double height;
	};
	// Program 8: T21 (impulse at 0) at the low rate, T22 (0.5 at 300) at the high rate.
	const Case cases[] = {{44100, 0, 1.0}, {96000, 300, 0.5}};
	for (const auto& c : cases)
	{
		auto cab = make (8, c.rate, 0);
		cab->setComponentDecay (0.0, 0.0, 0.0, c.rate);
		cab->setComponentGains (1.0, 1.0, 1.0);
		std::vector<double> x (1500, 0.0);
		x[10] = 1.0;
		const auto y = run (*cab, x);
		for (int t = 0; t < static_cast<int> (y.size ()); ++t)
			EXPECT_NEAR (y[t], t == 10 + 63 + c.tap ? c.height : 0.0, 1e-13)
			    << "rate " << c.rate << " t " << t;
	}
}

TEST_F (CabConvolverTest, SideComponentHasOppositeSignsOnTheTwoChannels)
{
	auto left = make (1, kRate, 0);
	auto right = make (1, kRate, 1);
	for (auto* cab : {left.get (), right.get ()})
	{
		cab->setComponentDecay (0.0, 0.0, 0.0, kRate);
		cab->setComponentGains (0.0, 1.0, 0.0);
	}
	const auto x = randomVector (3000, 71u);
	const auto yl = run (*left, x);
	const auto yr = run (*right, x);
	EXPECT_GT (maxAbs (yl), 0.1);
	for (size_t t = 0; t < yl.size (); ++t)
		ASSERT_EQ (yr[t], -yl[t]) << t;

	// Without the side component both channels get the same response.
	left->setComponentGains (1.0, 0.0, 1.0);
	right->setComponentGains (1.0, 0.0, 1.0);
	for (int i = 0; i < 1024; ++i)
		ASSERT_EQ (left->workingResponse ()[i], right->workingResponse ()[i]) << i;
}

TEST_F (CabConvolverTest, SilentUntilComponentDecayIsSet)
{
	// setComponentDecay is never called, so both output and working response must stay zero.
	auto cab = make (3, kRate, 0);
	cab->setComponentGains (1.0, 1.0, 1.0);
	const auto x = randomVector (4096, 81u);
	for (double v : run (*cab, x))
		ASSERT_EQ (v, 0.0);
	for (int i = 0; i < 1024; ++i)
		ASSERT_EQ (cab->workingResponse ()[i], 0.0);
}

TEST_F (CabConvolverTest, WidthChangeMidBlockTakesOverWithin1024Samples)
{
	auto cab = make (2, kRate, 1);
	cab->setComponentDecay (0.0, 0.0, 0.0, kRate);
	cab->setComponentGains (1.0, 0.2, 0.8);
	const std::vector<double> before (cab->workingResponse (), cab->workingResponse () + 1024);

	// 2048 + 160 + 13 = 2221, which is 13 samples into the block starting at 2208.
	const int change = 2048 + 5 * 32 + 13;
	const int T = change + 3 * 1024;
	const auto x = randomVector (T, 91u);
	auto y = run (*cab, x, 0, change);
	cab->setComponentGains (1.0, 0.9, 0.8);
	const std::vector<double> after (cab->workingResponse (), cab->workingResponse () + 1024);
	const auto rest = run (*cab, x, change, T);
	y.insert (y.end (), rest.begin (), rest.end ());

	const auto expected = takeoverReference (x, {{0, before}, {change, after}}, 1024, 32, 0);
	EXPECT_LT (maxAbsDifference (y, expected), 1e-10);
	// Complete 1024 samples plus the latency after the block following the change.
	const int settled = (change / 32 + 1) * 32 + 1024 + 63;
	EXPECT_LT (maxAbsDifference (y, directConvolution (x, after, 63), settled, T), 1e-10);
	// Before 3327 - 64, the output still differs from the new response alone, so the takeover is
	// gradual, not instant.
	EXPECT_GT (maxAbsDifference (y, directConvolution (x, after, 63), change, settled - 64), 1e-3);
}

TEST_F (CabConvolverTest, RecordedProgramIgnoresWidthAndVolHi)
{
	auto cab = make (200, 48000, 0);
	cab->setComponentDecay (0.0, 0.0, 0.0, 48000);
	cab->setComponentGains (0.5, 0.0, 0.0);
	const std::vector<double> base (cab->workingResponse (), cab->workingResponse () + 1024);
	// Program 200 at 48000: changing gains b and c leaves the working response unchanged, while
	// gain a at zero silences it.
	cab->setComponentGains (0.5, 3.0, 2.0);
	for (int i = 0; i < 1024; ++i)
		ASSERT_EQ (cab->workingResponse ()[i], base[i]) << i;
	cab->setComponentGains (0.0, 3.0, 2.0);
	for (int i = 0; i < 1024; ++i)
		ASSERT_EQ (cab->workingResponse ()[i], 0.0) << i;
}

TEST (CabConvolverWithoutBank, StaysSilent)
{
	// A null bank must give silence even after decay and gains are set.
	CCabConvolver cab (nullptr, 0, 44100, 0, 1024, 1024, 32, 0);
	cab.setComponentDecay (0.0, 0.0, 0.0, 44100);
	cab.setComponentGains (1.0, 1.0, 1.0);
	for (int t = 0; t < 2000; ++t)
	{
		cab.processSample (1.0);
		ASSERT_EQ (cab.output (), 0.0);
	}
}

} // namespace
