#pragma once

// Time-domain references for the partitioned convolvers, written without transforms.

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace convref {

inline std::vector<double> randomVector (int n, unsigned seed, double scale = 1.0)
{
	std::mt19937 rng (seed);
	std::uniform_real_distribution<double> d (-scale, scale);
	std::vector<double> v (n);
	for (auto& x : v)
		x = d (rng);
	return v;
}

// y[t] = sum_j taps[j] x[t - latency - j].
inline std::vector<double> directConvolution (const std::vector<double>& x,
                                              const std::vector<double>& taps, int latency)
{
	const int T = static_cast<int> (x.size ());
	std::vector<double> y (T, 0.0);
	for (int t = 0; t < T; ++t)
	{
		double sum = 0.0;
		for (int j = 0; j < static_cast<int> (taps.size ()); ++j)
		{
			const int n = t - latency - j;
			if (n < 0)
				break;
			sum += taps[j] * x[n];
		}
		y[t] = sum;
	}
	return y;
}

// The whole working response (N taps) in force from sample `time` on.
struct ResponseChange
{
	int time;
	std::vector<double> working;
};

// Output of a convolver with partitions of L taps over taps start .. start + irLength - 1 whose
// working response changes as listed (before the first change it is zero). During block G the
// convolver gathers partition G mod K sample by sample, so a partition mixes old and new taps when
// the change falls inside its block; that partition serves from block G + 1 until it is gathered
// again K blocks later. Output block J sums input block J - 1 - k with partition k, adds the tail
// of block J - 1, and is read out during block J + 1 (latency 2L - 1).
inline std::vector<double> takeoverReference (const std::vector<double>& x,
                                              const std::vector<ResponseChange>& changes,
                                              int irLength, int L, int start)
{
	const int T = static_cast<int> (x.size ());
	const int K = irLength / L;
	const int blocks = T / L + 2;
	auto tapAt = [&] (int t, int index) {
		const ResponseChange* in = nullptr;
		for (const auto& c : changes)
			if (c.time <= t)
				in = &c;
		return in ? in->working[index] : 0.0;
	};
	std::vector<std::vector<double>> captured (blocks, std::vector<double> (L));
	for (int G = 0; G < blocks; ++G)
		for (int j = 0; j < L; ++j)
			captured[G][j] = tapAt (G * L + j, start + (G % K) * L + j);

	std::vector<std::vector<double>> raw (blocks, std::vector<double> (2 * L, 0.0));
	for (int J = 0; J < blocks; ++J)
		for (int k = 0; k < K; ++k)
		{
			const int inputBlock = J - 1 - k;
			const int gathered = (J - 1) - (((J - 1 - k) % K) + K) % K;
			if (inputBlock < 0 || gathered < 0)
				continue;
			for (int n = 0; n < L; ++n)
			{
				const int t = inputBlock * L + n;
				const double xv = t < T ? x[t] : 0.0;
				for (int j = 0; j < L; ++j)
					raw[J][n + j] += xv * captured[gathered][j];
			}
		}

	std::vector<double> y (T, 0.0);
	for (int t = 0; t < T; ++t)
	{
		const int u = t + 1;
		const int B = u / L - 1;
		const int i = u % L;
		if (B >= 0)
			y[t] = raw[B][i] + (B >= 1 ? raw[B - 1][L + i] : 0.0);
	}
	return y;
}

inline double maxAbsDifference (const std::vector<double>& a, const std::vector<double>& b,
                                int from = 0, int to = -1)
{
	if (to < 0)
		to = static_cast<int> (std::min (a.size (), b.size ()));
	double m = 0.0;
	for (int i = from; i < to; ++i)
		m = std::max (m, std::abs (a[i] - b[i]));
	return m;
}

inline double maxAbs (const std::vector<double>& a)
{
	double m = 0.0;
	for (double v : a)
		m = std::max (m, std::abs (v));
	return m;
}

} // namespace convref
