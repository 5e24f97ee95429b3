// The transforms give the bits of the plain scalar algorithm, whichever kernels this processor
// runs (ctest runs these tests once as the processor allows and once with FERROWIND_FORCE_SSE2=1).
// The reference below is the algorithm written out one complex operation at a time: radix-2
// butterflies with running twiddles, (1, 0) at the start of each group taken as the difference
// itself, then the bit-reversal, the split (forward) or merge (backward) with the table twiddles.

#include "dsp/ARFFT.h"
#include "dsp/BRFFT.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

using namespace Ferrowind::Dsp;

namespace {

using C = std::complex<double>;
constexpr double kTwoPi = 6.283185307179586;

C mul (C a, C b)
{
	return {a.real () * b.real () - a.imag () * b.imag (),
	        a.real () * b.imag () + a.imag () * b.real ()};
}

void radix2 (std::vector<C>& x, double sign)
{
	const int count = static_cast<int> (x.size ());
	for (int span = count; span >= 2; span /= 2)
	{
		const int half = span / 2;
		const C step (std::cos (sign * kTwoPi / span), std::sin (sign * kTwoPi / span));
		C w (1.0, 0.0);
		for (int j = 0; j < half; ++j)
		{
			for (int idx = j; idx < count; idx += span)
			{
				const C a = x[idx];
				const C b = x[idx + half];
				x[idx + half] = j == 0 ? a - b : mul (a - b, w);
				x[idx] = a + b;
			}
			w = mul (w, step);
		}
	}
	for (int i = 0, j = 0; i < count; ++i)
	{
		if (i < j)
			std::swap (x[i], x[j]);
		int m = count / 2;
		while (m > 0 && m <= j)
		{
			j -= m;
			m /= 2;
		}
		j += m;
	}
}

C twiddle (int k, int N) { return {std::cos (-k * (kTwoPi / N)), std::sin (-k * (kTwoPi / N))}; }

std::vector<C> forwardReference (const std::vector<double>& input)
{
	const int N = static_cast<int> (input.size ());
	const int M = N / 2;
	std::vector<C> z (M);
	for (int k = 0; k < M; ++k)
		z[k] = C (input[2 * k], input[2 * k + 1]);
	radix2 (z, -1.0);
	std::vector<C> X (N);
	std::copy (z.begin (), z.end (), X.begin ());
	X[M] = X[0];
	const C i (0.0, 1.0);
	for (int k = 0; k <= M / 2; ++k)
	{
		const C zk = X[k];
		const C zmk = X[M - k];
		const C xk = 0.5 * (zk + std::conj (zmk)) -
		             0.5 * mul (mul (twiddle (k, N), i), zk - std::conj (zmk));
		const C xmk = 0.5 * (zmk + std::conj (zk)) -
		              0.5 * mul (mul (twiddle (M - k, N), i), zmk - std::conj (zk));
		X[k] = xk;
		X[M - k] = xmk;
	}
	for (int k = 1; k < M; ++k)
		X[N - k] = std::conj (X[k]);
	return X;
}

// The real parts of backward followed by normalize.
std::vector<double> backwardReference (std::vector<C> S)
{
	const int N = static_cast<int> (S.size ());
	const int M = N / 2;
	const C i (0.0, 1.0);
	for (int k = 0; k <= M / 2; ++k)
	{
		const C sk = S[k];
		const C smk = S[M - k];
		const C a = 0.5 * (sk + std::conj (smk)) +
		            0.5 * mul (mul (std::conj (twiddle (k, N)), i), sk - std::conj (smk));
		const C b = 0.5 * (smk + std::conj (sk)) +
		            0.5 * mul (mul (std::conj (twiddle (M - k, N)), i), smk - std::conj (sk));
		S[k] = a;
		S[M - k] = b;
	}
	std::vector<C> z (S.begin (), S.begin () + M);
	radix2 (z, +1.0);
	std::vector<double> y (N);
	for (int k = 0; k < M; ++k)
	{
		y[2 * k] = (2.0 * z[k].real ()) * (1.0 / N);
		y[2 * k + 1] = (2.0 * z[k].imag ()) * (1.0 / N);
	}
	return y;
}

template <typename T>
bool sameBits (const T* a, const T* b, int n)
{
	return std::memcmp (a, b, sizeof (T) * n) == 0;
}

TEST (FftBits, ForwardAndBackwardMatchThePlainAlgorithm)
{
	std::mt19937 rng (61u);
	std::uniform_real_distribution<double> d (-1.0, 1.0);
	for (int N = 2; N <= 4096; N *= 2)
	{
		ARFFT forward (N);
		BRFFT backward (N), backwardApart (N);
		// Random values, small integers, and signed zeros among ones, where a product with
		// (1, 0) in place of the plain difference would turn -0 into +0.
		for (int round = 0; round < 4; ++round)
		{
			std::vector<double> x (N);
			const double pick[] = {-0.0, 0.0, 1.0, -1.0};
			for (auto& v : x)
				v = round == 0   ? d (rng)
				    : round == 1 ? d (rng)
				    : round == 2 ? std::round (4.0 * d (rng))
				                 : pick[std::uniform_int_distribution<int> (0, 3) (rng)];
			forward.forward (x.data ());
			const auto X = forwardReference (x);
			EXPECT_TRUE (sameBits (forward.frequencyBuffer (), X.data (), N)) << "forward N " << N;

			const auto y = backwardReference (X);
			std::vector<C> spectrum (X);
			std::vector<double> fused (N);
			backward.backwardNormalized (spectrum.data (), fused.data ());
			EXPECT_TRUE (sameBits (fused.data (), y.data (), N)) << "backwardNormalized N " << N;

			// The packed forms: bins 0 .. M - 1 apart, bin 0 as (DC, Nyquist).
			const int M = N / 2;
			std::vector<double> re (M), im (M), wantRe (M), wantIm (M);
			forward.forwardPacked (x.data (), re.data (), im.data ());
			for (int k = 0; k < M; ++k)
			{
				wantRe[k] = X[k].real ();
				wantIm[k] = k == 0 ? X[M].real () : X[k].imag ();
			}
			EXPECT_TRUE (sameBits (re.data (), wantRe.data (), M)) << "forwardPacked N " << N;
			EXPECT_TRUE (sameBits (im.data (), wantIm.data (), M)) << "forwardPacked N " << N;
			std::vector<C> packed (X);
			packed[0] = C (X[0].real (), 0.0);
			packed[M] = C (X[M].real (), 0.0);
			backward.backwardNormalizedPacked (re.data (), im.data (), fused.data ());
			const auto yPacked = backwardReference (packed);
			EXPECT_TRUE (sameBits (fused.data (), yPacked.data (), N))
			    << "backwardNormalizedPacked N " << N;

			spectrum = X;
			backwardApart.backward (spectrum.data ());
			backwardApart.normalize ();
			std::vector<double> apart (N);
			for (int n = 0; n < N; ++n)
				apart[n] = backwardApart.timeBuffer ()[n].real ();
			EXPECT_TRUE (sameBits (apart.data (), y.data (), N)) << "backward N " << N;
		}
	}
}

} // namespace
