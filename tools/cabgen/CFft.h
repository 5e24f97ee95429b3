#pragma once

#include "tools/cabgen/Complex.h"

#include <vector>

namespace cabgen {

// Radix-2 complex FFT of a fixed power-of-two size, twiddles from the deterministic sine.
class CFft
{
public:
	explicit CFft (int size);

	int size () const { return m_nSize; }
	void forward (std::vector<Cx>& data) const; // X[k] = sum x[n] e^(-2 pi i k n / N)
	void inverse (std::vector<Cx>& data) const; // x[n] = 1/N sum X[k] e^(+2 pi i k n / N)

private:
	void transform (std::vector<Cx>& data, bool inverse) const;

	int m_nSize;
	std::vector<Cx> m_twiddles; // e^(-2 pi i k / N), k < N/2
	std::vector<int> m_bitReverse;
};

} // namespace cabgen
