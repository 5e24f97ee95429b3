/*
 * Holds the shared state of the real FFT and runs its radix-2 core on M = N/2 complex values. A
 * derived class calls prepareKernel once to precompute stage twiddles and bit-reversal swaps;
 * runKernel reads them on every transform, through radix2Avx2 when m_bAvx2 is set, else the scalar
 * loop. The virtual transform, print, forward and backward bodies here do nothing.
 */
#include "dsp/RFFT.h"

#include "dsp/CpuKernels.h"
#include "dsp/Radix2.h"

#include <cassert>
#include <cmath>
#include <iostream>
#include <utility>

namespace Ferrowind::Dsp {

RFFT::RFFT (int size)
: m_nSize (size < 2 ? 2 : size), m_nHalfSize (m_nSize / 2), m_nStages (0),
  m_bAvx2 (useAvx2Kernels ())
{
	// Other sizes give wrong spectra but stay within the buffers.
	assert (size >= 2 && (size & (size - 1)) == 0);
	// Counts log2 M: N = 16 gives M = 8 and m = 8, 4, 2, so three stages.
	for (int m = m_nHalfSize; m > 1; m /= 2)
		++m_nStages;

	const int half = m_nHalfSize;
	const int full = m_nSize;
	m_pTwiddle = std::make_unique<Complex[]> (half + 1);
	m_pTime = makeAlignedArray<Complex> (full);
	m_pFrequency = makeAlignedArray<Complex> (full);
	m_dSize = static_cast<double> (m_nSize);
	m_dBaseAngle = kTwoPi / m_dSize;
	// Entries k = 0..M of exp(-i 2 pi k / N), M + 1 in all.
	for (int k = 0; k <= half; ++k)
		m_pTwiddle[k] = Complex (std::cos (-k * m_dBaseAngle), std::sin (-k * m_dBaseAngle));
}

RFFT::~RFFT () = default;

void RFFT::transform (const Complex*, int) {}
void RFFT::print (int, int) const {}
void RFFT::printAll () const {}
void RFFT::forward (const double*) {}
void RFFT::backward (Complex*) {}

void RFFT::prepareKernel (double sign)
{
	const int count = m_nHalfSize;
	m_pStageTwiddles = makeAlignedArray<Complex> (count);
	Complex* w = m_pStageTwiddles.get ();
	int span = count;
	for (int s = 1; s <= m_nStages; ++s)
	{
		if (s > 1)
			span /= 2;
		// Stage s has span M / 2^(s-1) and span/2 twiddles; M = 8 gives 4 + 2 + 1 = 7 = M - 1
		// values.
		const double theta = sign * kTwoPi / span;
		const Complex step (std::cos (theta), std::sin (theta));
		Complex running (1.0, 0.0);
		for (int j = 0; j < span / 2; ++j)
		{
			*w++ = running;
			running = mul (running, step);
		}
	}

	// Same bit-reversal walk twice: pass 0 counts swaps to size m_pSwaps, pass 1 records them; i <
	// j keeps each pair once.
	int swaps = 0;
	for (int pass = 0; pass < 2; ++pass)
	{
		int j = 0;
		for (int i = 0; i < count; ++i)
		{
			if (i < j)
			{
				if (pass == 1)
				{
					m_pSwaps[2 * swaps] = i;
					m_pSwaps[2 * swaps + 1] = j;
				}
				++swaps;
			}
			int m = count / 2;
			while (m > 0 && m <= j)
			{
				j -= m;
				m /= 2;
			}
			j += m;
		}
		if (pass == 0)
		{
			m_nSwapCount = swaps;
			// One extra slot keeps the array non-empty when M = 2 has no swaps.
			m_pSwaps = std::make_unique<int[]> (2 * swaps + 1);
			swaps = 0;
		}
	}
}

void RFFT::runKernel (Complex* x)
{
	const int count = m_nHalfSize;
	const Complex* twiddles = m_pStageTwiddles.get ();
	m_nRadix = 2;
	m_nSpan = count;
	m_dAngleStep = kTwoPi / count;
	// M = 1 has no stages and takes the scalar path, which leaves x unchanged.
	if (m_bAvx2 && count >= 2)
	{
		radix2Avx2 (reinterpret_cast<double*> (x), count, m_nStages,
		            reinterpret_cast<const double*> (twiddles), m_pSwaps.get (), m_nSwapCount);
		// Leaves m_nSpan and m_nHalfSpan as the scalar loop would after its last stage.
		m_nSpan = count >> (m_nStages > 0 ? m_nStages - 1 : 0);
		m_nHalfSpan = m_nSpan / 2;
		return;
	}
	for (int s = 1; s <= m_nStages; ++s)
	{
		if (s > 1)
			m_nSpan /= 2;
		const int span = m_nSpan;
		const int half = span / 2;
		m_nHalfSpan = half;
		// Butterflies of one stage touch disjoint pairs, so they run group by group here.
		// Twiddle 0 is (1, 0): its product is the difference itself.
		for (int base = 0; base < count; base += span)
		{
			Complex* lo = x + base;
			Complex* hi = lo + half;
			const Complex a = lo[0];
			const Complex b = hi[0];
			hi[0] = a - b;
			lo[0] = a + b;
			for (int j = 1; j < half; ++j)
			{
				const Complex aj = lo[j];
				const Complex bj = hi[j];
				hi[j] = mul (aj - bj, twiddles[j]);
				lo[j] = aj + bj;
			}
		}
		twiddles += half;
	}

	const int* swaps = m_pSwaps.get ();
	for (int n = 0; n < m_nSwapCount; ++n)
		std::swap (x[swaps[2 * n]], x[swaps[2 * n + 1]]);
}

void RFFT::listBuffer (char letter, const Complex* buffer, int first, int count) const
{
	// Written as count > m_nSize - first so the bound check cannot overflow.
	if (first < 0 || count <= 0 || count > m_nSize - first)
		return;
	for (int i = first; i < first + count; ++i)
		std::cout << letter << "[" << i << "] = (" << buffer[i].real () << "," << buffer[i].imag ()
		          << ")" << std::endl;
}

} // namespace Ferrowind::Dsp
