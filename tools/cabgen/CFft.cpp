/*
 * Precomputes the forward twiddles e^(-2 pi i k / N) for k < N/2 and the bit-reversal permutation
 * once, then runs an in-place iterative radix-2 transform. The inverse reuses the same butterflies
 * with conjugated twiddles and scales by 1/N afterwards. Data must hold at least size points; no
 * check is made.
 */
#include "tools/cabgen/CFft.h"

#include "tools/cabgen/DetMath.h"

#include <utility>

namespace cabgen {

CFft::CFft (int size) : m_nSize (size), m_twiddles (size / 2), m_bitReverse (size)
{
	for (int k = 0; k < size / 2; ++k)
	{
		const double turns = static_cast<double> (k) / size;
		m_twiddles[k] = {detCosTurns (turns), -detSinTurns (turns)};
	}
	int bits = 0;
	// bits is log2 of size, e.g. 12 for 4,096.
	while ((1 << bits) < size)
		++bits;
	for (int i = 0; i < size; ++i)
	{
		int r = 0;
		for (int b = 0; b < bits; ++b)
			r |= ((i >> b) & 1) << (bits - 1 - b);
		m_bitReverse[i] = r;
	}
}

void CFft::forward (std::vector<Cx>& data) const { transform (data, false); }

void CFft::inverse (std::vector<Cx>& data) const
{
	transform (data, true);
	const double scale = 1.0 / m_nSize;
	for (Cx& x : data)
		x = scale * x;
}

void CFft::transform (std::vector<Cx>& data, bool inverse) const
{
	const int n = m_nSize;
	for (int i = 0; i < n; ++i)
		if (i < m_bitReverse[i])
			std::swap (data[i], data[m_bitReverse[i]]);
	for (int len = 2; len <= n; len <<= 1)
	{
		const int half = len / 2;
		// step maps the len-point stage's twiddles onto the N-point table, e.g. len 8 of 4,096
		// reads every 512th entry.
		const int step = n / len;
		for (int start = 0; start < n; start += len)
		{
			for (int j = 0; j < half; ++j)
			{
				Cx w = m_twiddles[j * step];
				if (inverse)
					w = conj (w);
				const Cx a = data[start + j];
				const Cx b = w * data[start + j + half];
				data[start + j] = a + b;
				data[start + j + half] = a - b;
			}
		}
	}
}

} // namespace cabgen
