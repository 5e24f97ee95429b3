/*
 * Checks the real-input forward transform (ARFFT) and the backward transform (BRFFT) against a
 * direct long-double DFT over power-of-two sizes, and covers round trips, hand-worked edge cases
 * and the print formatting. Each test feeds a seeded signal or a built spectrum, runs the
 * transform, then compares frequencyBuffer or timeBuffer entry by entry within a tolerance that
 * grows with N. The backward result is unscaled, N times the inverse DFT, until normalize is
 * called. backward also rewrites the array it is given.
 */
#include "dsp/ARFFT.h"
#include "dsp/BRFFT.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <string>
#include <vector>

using namespace Ferrowind::Dsp;

namespace {

using Complex = std::complex<double>;
using LComplex = std::complex<long double>;

constexpr long double kPi = 3.141592653589793238462643383279502884L;

// Direct DFT with kernel exp(sign * i 2 pi k n / N), in long double.
std::vector<LComplex> directDft (const std::vector<LComplex>& x, int sign)
{
	const int N = static_cast<int> (x.size ());
	// Precomputes the N roots so the inner sum indexes them by (k * n) % N; e.g. N = 8, k = 3, n =
	// 5 uses root[15 % 8] = root[7]. The widened product keeps k * n from overflowing int.
	std::vector<LComplex> root (N);
	for (int j = 0; j < N; ++j)
	{
		const long double angle = sign * 2 * kPi * j / N;
		root[j] = LComplex (std::cos (angle), std::sin (angle));
	}
	std::vector<LComplex> X (N);
	for (int k = 0; k < N; ++k)
	{
		LComplex sum = 0;
		for (int n = 0; n < N; ++n)
			sum += x[n] * root[(static_cast<long> (k) * n) % N];
		X[k] = sum;
	}
	return X;
}

std::vector<double> randomSignal (int n, unsigned seed)
{
	std::mt19937 rng (seed);
	std::uniform_real_distribution<double> d (-1.0, 1.0);
	std::vector<double> x (n);
	for (auto& v : x)
		v = d (rng);
	return x;
}

// Linear in N with a floor: N = 2 gives 3e-14 and N = 2048 about 2.05e-11.
double tolerance (int N) { return 1e-14 * N + 1e-14; }

class FftSizes : public ::testing::TestWithParam<int>
{};

TEST_P (FftSizes, ForwardMatchesDirectDft)
{
	const int N = GetParam ();
	// The seed depends on N, so each size gets its own signal.
	const auto x = randomSignal (N, 17u + N);
	ARFFT fft (N);
	fft.forward (x.data ());

	std::vector<LComplex> lx (x.begin (), x.end ());
	const auto X = directDft (lx, -1);
	for (int k = 0; k < N; ++k)
	{
		EXPECT_NEAR (fft.frequencyBuffer ()[k].real (), static_cast<double> (X[k].real ()),
		             tolerance (N))
		    << "bin " << k;
		EXPECT_NEAR (fft.frequencyBuffer ()[k].imag (), static_cast<double> (X[k].imag ()),
		             tolerance (N))
		    << "bin " << k;
	}
}

TEST_P (FftSizes, BackwardMatchesDirectInverseDftTimesN)
{
	const int N = GetParam ();
	// Only bins 0..M are random, and the rest of S stays zero. The test therefore expects backward
	// to read just that half and treat the upper bins as conjugates, as full does for the
	// reference.
	const int M = N / 2;
	const auto re = randomSignal (M + 1, 3u * N);
	const auto im = randomSignal (M + 1, 5u * N);
	// A Hermitian spectrum: DC and Nyquist real.
	std::vector<Complex> S (N);
	std::vector<LComplex> full (N);
	for (int k = 0; k <= M; ++k)
	{
		S[k] = Complex (re[k], (k == 0 || k == M) ? 0.0 : im[k]);
		full[k] = LComplex (S[k].real (), S[k].imag ());
		if (k > 0 && k < M)
			full[N - k] = std::conj (full[k]);
	}
	BRFFT fft (N);
	fft.backward (S.data ());

	const auto x = directDft (full, +1);
	for (int n = 0; n < N; ++n)
	{
		EXPECT_NEAR (fft.timeBuffer ()[n].real (), static_cast<double> (x[n].real ()),
		             tolerance (N))
		    << "sample " << n;
		// A Hermitian input must give an exactly real output, so the imaginary part is compared
		// for equality, not within a tolerance.
		EXPECT_EQ (fft.timeBuffer ()[n].imag (), 0.0) << "sample " << n;
	}
}

TEST_P (FftSizes, RoundTripReturnsInputAndNTimesWithoutNormalize)
{
	const int N = GetParam ();
	const auto x = randomSignal (N, 99u + N);
	ARFFT forward (N);
	BRFFT backward (N);
	forward.forward (x.data ());
	// Copied, because backward overwrites its input array.
	std::vector<Complex> spectrum (forward.frequencyBuffer (), forward.frequencyBuffer () + N);
	backward.backward (spectrum.data ());
	for (int n = 0; n < N; ++n)
		EXPECT_NEAR (backward.timeBuffer ()[n].real (), N * x[n], tolerance (N) * N)
		    << "sample " << n;
	backward.normalize ();
	for (int n = 0; n < N; ++n)
		EXPECT_NEAR (backward.timeBuffer ()[n].real (), x[n], tolerance (N)) << "sample " << n;
}

// 2 is the smallest size, where M = 1 and DC and Nyquist are the only bins.
INSTANTIATE_TEST_SUITE_P (PowersOfTwo, FftSizes, ::testing::Values (2, 4, 8, 64, 128, 2048));

struct ForwardCase
{
	const char* name;
	int N;
	std::vector<double> (*input) (int N);
	Complex (*expected) (int N, int k);
};

// Worked values: constant ones give N at DC and zero elsewhere; an impulse gives 1 in every bin;
// {3, -1.5} gives 3 + (-1.5) = 1.5 and 3 - (-1.5) = 4.5.
const ForwardCase kForwardCases[] = {
    {"zeros", 64, [] (int N) { return std::vector<double> (N, 0.0); },
     [] (int, int) { return Complex (0, 0); }},
    {"impulse", 128,
     [] (int N) {
	     std::vector<double> x (N, 0.0);
	     x[0] = 1.0;
	     return x;
     },
     [] (int, int) { return Complex (1, 0); }},
    {"constant", 128, [] (int N) { return std::vector<double> (N, 1.0); },
     [] (int N, int k) { return Complex (k == 0 ? N : 0, 0); }},
    {"N=2 pair", 2,
     [] (int) {
	     return std::vector<double> {3.0, -1.5};
     },
     [] (int, int k) { return Complex (k == 0 ? 1.5 : 4.5, 0); }},
};

TEST (Fft, ForwardEdgeCases)
{
	for (const auto& c : kForwardCases)
	{
		ARFFT fft (c.N);
		const auto x = c.input (c.N);
		fft.forward (x.data ());
		for (int k = 0; k < c.N; ++k)
		{
			EXPECT_NEAR (fft.frequencyBuffer ()[k].real (), c.expected (c.N, k).real (), 1e-12)
			    << c.name << " bin " << k;
			EXPECT_NEAR (fft.frequencyBuffer ()[k].imag (), c.expected (c.N, k).imag (), 1e-12)
			    << c.name << " bin " << k;
		}
	}
}

TEST (Fft, BackwardOfDcAloneIsFlat)
{
	const int N = 64;
	std::vector<Complex> S (N);
	// With only DC set, every sample of the unscaled inverse equals S[0], here 64.
	S[0] = Complex (N, 0);
	BRFFT fft (N);
	fft.backward (S.data ());
	for (int n = 0; n < N; ++n)
		EXPECT_NEAR (fft.timeBuffer ()[n].real (), N, 1e-12) << n;
}

TEST (Fft, BackwardMergesImaginaryPartsOfDcAndNyquist)
{
	// S[0] = (A, a), S[M] = (B, b): merged S[0] = ((A + B - a - b) / 2, (A - B + a - b) / 2); with
	// no other bins every even sample is A + B - a - b and every odd one A - B + a - b.
	const double A = 3.0, a = 0.5, B = 1.25, b = -0.75;
	// With these values the merged S[0] is (2.25, 1.5), even samples are 3 + 1.25 - 0.5 + 0.75 =
	// 4.5 and odd ones 3.0.
	for (int N : {2, 8, 128})
	{
		const int M = N / 2;
		std::vector<Complex> S (N);
		S[0] = Complex (A, a);
		S[M] = Complex (B, b);
		BRFFT fft (N);
		fft.backward (S.data ());
		EXPECT_NEAR (S[0].real (), (A + B - a - b) / 2, 1e-15) << N;
		EXPECT_NEAR (S[0].imag (), (A - B + a - b) / 2, 1e-15) << N;
		for (int n = 0; n < N; ++n)
			EXPECT_NEAR (fft.timeBuffer ()[n].real (), n % 2 == 0 ? A + B - a - b : A - B + a - b,
			             1e-12)
			    << "N " << N << " sample " << n;
	}
}

TEST (Fft, PrintListsOnlyValidRanges)
{
	ARFFT forward (4);
	const double x[4] = {1.0, 0.0, 0.0, 0.0};
	forward.forward (x);
	BRFFT backward (4);
	Complex S[4] = {{2.0, 0.0}, {0.0, 0.0}, {0.0, 0.0}, {0.0, 0.0}};
	backward.backward (S);

	struct Case
	{
		const RFFT* fft;
		int first, count;
		std::string expected;
	};
	// Output appears only when first >= 0, count > 0 and first + count <= N; e.g. first 3 with
	// count 2 would run past N = 4, so it prints nothing. Forward entries print as F[k] and
	// backward ones as f[k].
	const Case cases[] = {
	    {&forward, 1, 2, "F[1] = (1,0)\nF[2] = (1,0)\n"},
	    {&backward, 3, 1, "f[3] = (2,0)\n"},
	    {&forward, 3, 2, ""},
	    {&forward, -1, 2, ""},
	    {&forward, 0, 0, ""},
	    {&backward, 0, -1, ""},
	};
	for (const auto& c : cases)
	{
		::testing::internal::CaptureStdout ();
		c.fft->print (c.first, c.count);
		EXPECT_EQ (::testing::internal::GetCapturedStdout (), c.expected)
		    << c.first << "," << c.count;
	}
	::testing::internal::CaptureStdout ();
	forward.printAll ();
	// The impulse spectrum's last bin has a negative-zero imaginary part, which prints as -0.
	EXPECT_EQ (::testing::internal::GetCapturedStdout (),
	           "F[0] = (1,0)\nF[1] = (1,0)\nF[2] = (1,0)\nF[3] = (1,-0)\n");
}

} // namespace
