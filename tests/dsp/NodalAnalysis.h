#pragma once

// Steady-state nodal analysis of small R-C networks, written out independently of the circuit
// models: node 0 is ground, node 1 the input driven with 1 V.

#include <cmath>
#include <complex>
#include <utility>
#include <vector>

namespace nodal {

using Complex = std::complex<double>;

struct Element
{
	int a, b;
	bool capacitor;
	double value; // ohms or farads
};

inline Element R (int a, int b, double ohms) { return {a, b, false, ohms}; }
inline Element C (int a, int b, double farads) { return {a, b, true, farads}; }

// Voltage at node `out` for 1 V at node 1, angular frequency omega.
inline Complex transfer (const std::vector<Element>& network, int nodeCount, int out, double omega)
{
	const int n = nodeCount - 2; // unknown nodes 2 .. nodeCount - 1
	std::vector<std::vector<Complex>> y (n, std::vector<Complex> (n + 1, 0.0));
	auto unknown = [] (int node) { return node - 2; };
	for (const auto& e : network)
	{
		const Complex g =
		    e.capacitor ? Complex (0.0, omega * e.value) : Complex (1.0 / e.value, 0.0);
		const int ends[2] = {e.a, e.b};
		for (int i = 0; i < 2; ++i)
		{
			const int self = ends[i], other = ends[1 - i];
			if (self < 2)
				continue;
			y[unknown (self)][unknown (self)] += g;
			if (other >= 2)
				y[unknown (self)][unknown (other)] -= g;
			else if (other == 1)
				y[unknown (self)][n] += g; // the driven input moves to the right-hand side
		}
	}
	// Gaussian elimination with partial pivoting.
	for (int c = 0; c < n; ++c)
	{
		int p = c;
		for (int r = c + 1; r < n; ++r)
			if (std::abs (y[r][c]) > std::abs (y[p][c]))
				p = r;
		std::swap (y[c], y[p]);
		for (int r = c + 1; r < n; ++r)
		{
			const Complex f = y[r][c] / y[c][c];
			for (int k = c; k <= n; ++k)
				y[r][k] -= f * y[c][k];
		}
	}
	std::vector<Complex> v (n);
	for (int r = n - 1; r >= 0; --r)
	{
		Complex s = y[r][n];
		for (int k = r + 1; k < n; ++k)
			s -= y[r][k] * v[k];
		v[r] = s / y[r][r];
	}
	return out == 1 ? Complex (1.0) : out == 0 ? Complex (0.0) : v[unknown (out)];
}

} // namespace nodal
