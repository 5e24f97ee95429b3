// The minimum-phase resampling around the live chain's curves: the elliptic half-band design
// holds what its formulas promise, and the cascade passes its band flat, rejects images and
// folding, and delays low frequencies by what it reports.

#include "dsp/CIirOversampler.h"
#include "tests/common/CountingAllocator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

using namespace Ferrowind::Dsp;

namespace {

constexpr double kPi = std::numbers::pi;

// |H (e^{j 2 pi f})| of the two-path form, f a fraction of the filter's rate.
double magnitude (const HalfBandDesign& d, double f)
{
	const std::complex<double> z = std::polar (1.0, 2 * kPi * f);
	const std::complex<double> w = 1.0 / (z * z);
	std::complex<double> path[2] = {1.0, 1.0};
	for (int i = 0; i < d.count; ++i)
		path[i & 1] *= (d.coefficient[i] + w) / (1.0 + d.coefficient[i] * w);
	return std::abs (0.5 * (path[0] + path[1] / z));
}

// The elliptic half-band's attenuation from the classical nome series and the leading term of
// the modulus: k = tan^2 (wp / 2), q ~ e + 2 e^5 + 15 e^9 + 150 e^13, k1 ~ 4 q^(n / 2).
double textbookAttenuationDb (double transition, int count)
{
	const double k = std::pow (std::tan (kPi * (0.25 - transition / 2)), 2);
	const double root = std::sqrt (std::sqrt (1 - k * k));
	const double e = 0.5 * (1 - root) / (1 + root);
	const double q = e + 2 * std::pow (e, 5) + 15 * std::pow (e, 9) + 150 * std::pow (e, 13);
	const double k1 = 4 * std::pow (q, (2 * count + 1) / 2.0);
	return 10 * std::log10 (1 + 1 / k1);
}

TEST (HalfBandDesign, MeetsTheEllipticFormulasOnItsTransferFunction)
{
	const struct
	{
		double transition;
		int count;
	} cases[] = {{0.1, 4}, {0.1, 6}, {0.05, 8}, {0.3, 3}, {0.02, 10}};
	for (const auto& c : cases)
	{
		const HalfBandDesign d = designHalfBand (c.transition, c.count);
		ASSERT_EQ (d.count, c.count);
		const double expected = textbookAttenuationDb (c.transition, c.count);
		EXPECT_NEAR (d.attenuationDb, expected, 0.01) << c.transition << " " << c.count;
		double stop = 1e9, pass = 0, nearEdge = 1e9;
		for (int i = 0; i <= 20000; ++i)
		{
			const double f = 0.5 * i / 20000;
			const double db = -20 * std::log10 (magnitude (d, f));
			if (f >= d.stopbandEdge ())
				stop = std::min (stop, db);
			if (f <= d.passbandEdge ())
				pass = std::max (pass, db);
			if (f > d.stopbandEdge () - 0.01 && f < d.stopbandEdge () - 0.005)
				nearEdge = std::min (nearEdge, db);
			// Power complementary: what the low-pass loses at f, it keeps at 0.5 - f.
			const double mirror = magnitude (d, 0.5 - f);
			EXPECT_NEAR (std::pow (magnitude (d, f), 2) + mirror * mirror, 1.0, 1e-12) << f;
		}
		EXPECT_NEAR (stop, expected, 0.05) << c.transition << " " << c.count;
		EXPECT_LT (nearEdge, expected - 1.0) << "the edge is tight";
		EXPECT_NEAR (pass, d.passbandRippleDb, 1e-12 + 0.01 * d.passbandRippleDb);
		// Unity at DC, nothing at half the rate.
		EXPECT_NEAR (magnitude (d, 0.0), 1.0, 1e-14);
		EXPECT_NEAR (magnitude (d, 0.5), 0.0, 1e-14);
	}
}

TEST (HalfBandDesign, TakesTheFewestSectionsThatReachTheAttenuation)
{
	for (double transition : {0.05, 0.1, 0.3, 0.45})
	{
		for (double db : {60.0, 80.0, 100.0})
		{
			const HalfBandDesign d = designHalfBandFor (transition, db);
			EXPECT_GE (d.attenuationDb, db);
			if (d.count > 1)
			{
				EXPECT_LT (halfBandAttenuationDb (transition, d.count - 1), db);
			}
			for (int i = 0; i < d.count; ++i)
			{
				EXPECT_GT (d.coefficient[i], 0.0);
				EXPECT_LT (d.coefficient[i], 1.0);
			}
		}
	}
}

// Amplitude and phase of a tone at `cycles` periods over s[from .. from + n).
std::complex<double> tone (const std::vector<double>& s, size_t from, size_t n, double cycles)
{
	std::complex<double> acc = 0;
	for (size_t i = 0; i < n; ++i)
		acc += s[from + i] * std::polar (1.0, -2 * kPi * cycles * double (i) / double (n));
	return 2.0 * acc / double (n);
}

std::vector<double> throughBoth (CIirOversampler& os, const std::vector<double>& in)
{
	std::vector<double> out;
	double top[CIirOversampler::kMaxFactor];
	for (double x : in)
	{
		const double* up = os.up (x);
		std::copy (up, up + os.factor (), top);
		out.push_back (os.down (top));
	}
	return out;
}

std::vector<double> sine (size_t n, double cyclesPerSample, double phase = 0.0)
{
	std::vector<double> s (n);
	for (size_t i = 0; i < n; ++i)
		s[i] = std::sin (2 * kPi * cyclesPerSample * double (i) + phase);
	return s;
}

class IirOversampler : public ::testing::TestWithParam<int>
{};

TEST_P (IirOversampler, PassesTheBandFlat)
{
	constexpr size_t kN = 4000, kFrom = 2000;
	for (double f : {0.01, 0.1, 0.2, 0.3, 0.35, 0.38, 0.4})
	{
		CIirOversampler os (GetParam ());
		const auto out = throughBoth (os, sine (kFrom + kN, f));
		const double gain = std::abs (tone (out, kFrom, kN, f * kN));
		EXPECT_NEAR (20 * std::log10 (gain), 0.0, 0.001) << f;
	}
}

TEST_P (IirOversampler, DelaysLowFrequenciesByWhatItReports)
{
	CIirOversampler os (GetParam ());
	EXPECT_GT (os.delay (), 0.0);
	EXPECT_EQ (os.latency (), std::lround (os.delay ()));
	constexpr size_t kN = 4000, kFrom = 4000;
	const double f = 2.0 / kN; // 24 Hz at 48 kHz
	const auto in = sine (kFrom + kN, f);
	const auto out = throughBoth (os, in);
	const double phase = std::arg (tone (in, kFrom, kN, 2.0) / tone (out, kFrom, kN, 2.0));
	EXPECT_NEAR (phase / (2 * kPi * f), os.delay (), 1e-3);
}

TEST_P (IirOversampler, LeavesNoImagesAtTheTopRate)
{
	// A base-rate tone at f has images at k +- f of the base rate up there; the closest to the
	// band come from its edge.
	const int factor = GetParam ();
	constexpr size_t kN = 2000, kFrom = 1000;
	for (double f : {0.05, 0.25, 0.39})
	{
		CIirOversampler os (factor);
		std::vector<double> top;
		for (double x : sine (kFrom + kN, f))
		{
			const double* up = os.up (x);
			top.insert (top.end (), up, up + factor);
		}
		const size_t n = kN * factor, from = kFrom * factor;
		EXPECT_NEAR (std::abs (tone (top, from, n, f * kN)), 1.0, 1e-4) << f;
		const double floor = std::pow (10.0, -os.upDesign (0).attenuationDb / 20) * 1.05;
		for (int k = 1; k < factor; ++k)
			for (double image : {k - f, k + f})
				EXPECT_LT (std::abs (tone (top, from, n, image * kN)), floor) << f << " " << image;
	}
}

TEST_P (IirOversampler, RejectsWhatWouldFoldIntoTheBand)
{
	const int factor = GetParam ();
	constexpr size_t kN = 2000, kFrom = 2000;
	const double floor =
	    std::pow (10.0, -CIirOversampler (factor).downDesign (0).attenuationDb / 20);
	// Top-rate tones, as fractions of the base rate, landing at 0.4, 0.25, 0.1, ...
	for (double f : {0.6, 0.75, 0.9, 1.4, 1.75, 2.6, 3.9, 6.25, 7.9})
	{
		if (f >= factor / 2.0)
			continue;
		CIirOversampler os (factor);
		std::vector<double> out;
		std::vector<double> top (factor);
		for (size_t i = 0; i < kFrom + kN; ++i)
		{
			for (int j = 0; j < factor; ++j)
				top[j] = std::sin (2 * kPi * f * (double (i) + double (j) / factor));
			out.push_back (os.down (top.data ()));
		}
		double folded = std::fmod (f, 1.0);
		folded = std::min (folded, 1.0 - folded);
		EXPECT_LT (std::abs (tone (out, kFrom, kN, folded * kN)), floor * 1.05) << f;
	}
}

TEST_P (IirOversampler, CopiesAndResetsItsHistory)
{
	const int factor = GetParam ();
	const auto in = sine (3000, 0.0123, 0.4);
	CIirOversampler a (factor), b (factor), fresh (factor);
	throughBoth (a, std::vector<double> (in.begin (), in.begin () + 1000));
	b.copyHistory (a);
	const std::vector<double> rest (in.begin () + 1000, in.end ());
	EXPECT_EQ (throughBoth (a, rest), throughBoth (b, rest));
	a.reset ();
	EXPECT_EQ (throughBoth (a, rest), throughBoth (fresh, rest));
}

TEST_P (IirOversampler, AllocatesNothingOnceBuilt)
{
	CIirOversampler os (GetParam ());
	CIirOversampler other (GetParam ());
	const long before = Ferrowind::Test::allocationCount ();
	double top[CIirOversampler::kMaxFactor];
	for (int i = 0; i < 100; ++i)
	{
		const double* up = os.up (std::sin (0.1 * i));
		std::copy (up, up + os.factor (), top);
		os.down (top);
	}
	other.copyHistory (os);
	os.reset ();
	EXPECT_EQ (Ferrowind::Test::allocationCount (), before);
}

TEST_P (IirOversampler, PairGivesEachLaneTheOneChannelBits)
{
	// Two different channels, a curve between up and down, and a reset part way: each lane must
	// be the one-channel cascade bit for bit, or the stereo chain would differ from the mono one.
	const int factor = GetParam ();
	IirOversamplerBands bands;
	bands.passband = 0.2;
	CIirOversamplerPair pair (factor, bands);
	CIirOversampler left (factor, bands), right (factor, bands);
	const auto a = sine (2000, 0.0123, 0.9);
	const auto b = sine (2000, 0.171, 0.5);
	for (size_t i = 0; i < a.size (); ++i)
	{
		if (i == 1500)
		{
			pair.reset ();
			left.reset ();
			right.reset ();
		}
		double one[2][CIirOversampler::kMaxFactor];
		const double* l = left.up (a[i]);
		const double* r = right.up (b[i]);
		const __m128d* both = pair.up (_mm_set_pd (b[i], a[i]));
		__m128d top[CIirOversampler::kMaxFactor];
		for (int j = 0; j < factor; ++j)
		{
			double lanes[2];
			_mm_storeu_pd (lanes, both[j]);
			ASSERT_EQ (lanes[0], l[j]) << i << " " << j;
			ASSERT_EQ (lanes[1], r[j]) << i << " " << j;
			one[0][j] = std::tanh (3 * l[j]);
			one[1][j] = std::tanh (3 * r[j]);
			top[j] = _mm_set_pd (one[1][j], one[0][j]);
		}
		double lanes[2];
		_mm_storeu_pd (lanes, pair.down (top));
		ASSERT_EQ (lanes[0], left.down (one[0])) << i;
		ASSERT_EQ (lanes[1], right.down (one[1])) << i;
	}
	EXPECT_EQ (pair.delay (), left.delay ());
}

TEST_P (IirOversampler, BlocksGiveTheBitsOfSingleSamples)
{
	// Blocks of every size the cascade takes, in a changing order, against one sample at a time:
	// the histories carried across blocks and stages, with both narrow and wide bands (paths of
	// a few sections and of more).
	const int factor = GetParam ();
	for (double passband : {0.4, 0.2})
	{
		IirOversamplerBands bands;
		bands.passband = passband;
		CIirOversampler block (factor, bands), single (factor, bands);
		const auto x = sine (1500, 0.0371, 0.8);
		const int most = CIirOversampler::kMaxBlock / factor;
		size_t at = 0;
		for (int round = 0; at < x.size (); ++round)
		{
			const int count = std::min<int> (1 + (round * 7) % most, int (x.size () - at));
			double top[CIirOversampler::kMaxBlock], shaped[CIirOversampler::kMaxBlock];
			double down[CIirOversampler::kMaxBlock];
			block.up (&x[at], count, top);
			for (int i = 0; i < count * factor; ++i)
				shaped[i] = std::tanh (3 * top[i]);
			block.down (shaped, count, down);
			for (int k = 0; k < count; ++k)
			{
				const double* up = single.up (x[at + k]);
				double one[CIirOversampler::kMaxFactor];
				for (int j = 0; j < factor; ++j)
				{
					ASSERT_EQ (top[k * factor + j], up[j]) << at + k << " " << j;
					one[j] = std::tanh (3 * up[j]);
				}
				ASSERT_EQ (down[k], single.down (one)) << at + k;
			}
			at += count;
		}
	}
}

INSTANTIATE_TEST_SUITE_P (Factors, IirOversampler, ::testing::Values (2, 4, 8, 16));

TEST (IirOversamplerFactorOne, IsAPlainWire)
{
	CIirOversampler os (1);
	EXPECT_EQ (os.stages (), 0);
	EXPECT_EQ (os.delay (), 0.0);
	EXPECT_EQ (os.latency (), 0);
	for (double x : {0.375, -2.5, 1e-300})
	{
		const double* up = os.up (x);
		EXPECT_EQ (up[0], x);
		EXPECT_EQ (os.down (up), x);
	}
}

TEST (IirOversamplerStages, LaterStagesAreCheaper)
{
	CIirOversampler os (16);
	ASSERT_EQ (os.stages (), 4);
	for (int i = 1; i < 4; ++i)
	{
		EXPECT_LE (os.upDesign (i).count, os.upDesign (i - 1).count);
		EXPECT_LE (os.downDesign (i).count, os.downDesign (i - 1).count);
		EXPECT_GE (os.downDesign (i).attenuationDb, 100.0);
	}
	// The first stage passes 0.4 of the base rate: a fifth of its own.
	EXPECT_NEAR (os.downDesign (0).passbandEdge (), 0.2, 1e-12);
}

} // namespace
