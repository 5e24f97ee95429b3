/*
 * Runs a mono FIR by uniformly partitioned overlap-save convolution, one sample per processSample
 * call. Samples fill the second half of a 2L frame. At each block end, endBlock transforms the
 * frame into a ring of P input spectra and multiplies that ring against the response spectra of
 * one slot, or of both slots while a crossfade runs. The resulting output block is read back
 * sample by sample during the next block. setResponse only stores taps; endBlock takes them in
 * between crossfades, either straight into the active slot or into the other slot, which becomes
 * active when its fade ends.
 */
#include "dsp/CFadingConvolver.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace Ferrowind::Dsp {

CFadingConvolver::CFadingConvolver (int maxTaps, int blockLength)
: m_nBlock (blockLength), m_nBins (blockLength + 1),
  m_nPartitions ((std::max (maxTaps, 1) + blockLength - 1) / blockLength), m_nMaxTaps (maxTaps),
  m_forward (2 * blockLength), m_backward (2 * blockLength)
{
	assert (blockLength >= 2 && (blockLength & (blockLength - 1)) == 0);
	const size_t spectra = static_cast<size_t> (m_nPartitions) * m_nBins;
	m_pInputRe = std::make_unique<double[]> (spectra);
	m_pInputIm = std::make_unique<double[]> (spectra);
	for (int s = 0; s < 2; ++s)
	{
		m_pResponseRe[s] = std::make_unique<double[]> (spectra);
		m_pResponseIm[s] = std::make_unique<double[]> (spectra);
		m_pOut[s] = std::make_unique<double[]> (blockLength);
	}
	m_pFrame = std::make_unique<double[]> (2 * blockLength);
	m_pSumRe = std::make_unique<double[]> (m_nBins);
	m_pSumIm = std::make_unique<double[]> (m_nBins);
	m_pSpectrum = std::make_unique<Complex[]> (2 * blockLength);
	m_pPending = std::make_unique<double[]> (std::max (maxTaps, 1));
	m_pPadded = std::make_unique<double[]> (2 * blockLength);
	reset ();
}

CFadingConvolver::~CFadingConvolver () = default;

void CFadingConvolver::reset ()
{
	const size_t spectra = static_cast<size_t> (m_nPartitions) * m_nBins;
	std::fill_n (m_pInputRe.get (), spectra, 0.0);
	std::fill_n (m_pInputIm.get (), spectra, 0.0);
	std::fill_n (m_pFrame.get (), 2 * m_nBlock, 0.0);
	for (auto& out : m_pOut)
		std::fill_n (out.get (), m_nBlock, 0.0);
	m_nPos = 0;
	m_dOutput = 0.0;
	// A fade cut short ends where it was going.
	if (m_bFading)
	{
		m_bFading = false;
		// The fade's target slot, whose spectra were loaded when the fade began, becomes the
		// active one.
		m_nActive = 1 - m_nActive;
	}
}

void CFadingConvolver::copyHistory (const CFadingConvolver& other)
{
	// Convolvers of different sizes are left as they are; nothing is copied.
	if (other.m_nPartitions != m_nPartitions || other.m_nBlock != m_nBlock)
		return;
	const size_t spectra = static_cast<size_t> (m_nPartitions) * m_nBins;
	std::copy_n (other.m_pInputRe.get (), spectra, m_pInputRe.get ());
	std::copy_n (other.m_pInputIm.get (), spectra, m_pInputIm.get ());
	std::copy_n (other.m_pFrame.get (), 2 * m_nBlock, m_pFrame.get ());
	// The rest of this block is the other's output; this response takes over at its end.
	std::copy_n (other.m_pOut[other.m_nActive].get (), m_nBlock, m_pOut[m_nActive].get ());
	// The ring position travels with the spectra, so partitionSum pairs each partition with the
	// same input blocks the other used.
	m_nNewest = other.m_nNewest;
	m_nPos = other.m_nPos;
	m_dOutput = other.m_dOutput;
}

void CFadingConvolver::setResponse (const double* taps, int count, int fadeBlocks)
{
	// Negative counts become zero and counts above maxTaps are cut; taps must hold count values.
	count = std::clamp (count, 0, m_nMaxTaps);
	std::copy_n (taps, count, m_pPending.get ());
	m_nPendingCount = count;
	m_nPendingFade = std::max (fadeBlocks, 0);
	// A later call before endBlock takes this one in overwrites it.
	m_bPending = true;
}

void CFadingConvolver::loadSpectra (int slot, const double* taps, int count)
{
	// Trailing zero taps need no partitions.
	while (count > 0 && taps[count - 1] == 0.0)
		--count;
	const int L = m_nBlock;
	// used is the ceiling of count over L: 300 nonzero taps with L 256 give 2 partitions, the
	// second holding taps 256..299. Partitions past used are not cleared, but partitionSum reads
	// only m_nUsed[slot] of them.
	const int used = (count + L - 1) / L;
	for (int k = 0; k < used; ++k)
	{
		const int n = std::min (L, count - k * L);
		std::copy_n (taps + k * L, n, m_pPadded.get ());
		std::fill (m_pPadded.get () + n, m_pPadded.get () + 2 * L, 0.0);
		m_forward.forward (m_pPadded.get ());
		const Complex* spectrum = m_forward.frequencyBuffer ();
		double* re = m_pResponseRe[slot].get () + static_cast<size_t> (k) * m_nBins;
		double* im = m_pResponseIm[slot].get () + static_cast<size_t> (k) * m_nBins;
		// Only bins 0..L of the real 2L transform are stored.
		for (int b = 0; b < m_nBins; ++b)
		{
			re[b] = spectrum[b].real ();
			im[b] = spectrum[b].imag ();
		}
	}
	m_nUsed[slot] = used;
}

void CFadingConvolver::partitionSum (int slot, double* out)
{
	double* __restrict sumRe = m_pSumRe.get ();
	double* __restrict sumIm = m_pSumIm.get ();
	std::fill_n (sumRe, m_nBins, 0.0);
	std::fill_n (sumIm, m_nBins, 0.0);
	for (int k = 0; k < m_nUsed[slot]; ++k)
	{
		// Partition k meets the input block k blocks back.
		const int ring = (m_nNewest - k + m_nPartitions) % m_nPartitions;
		const size_t x = static_cast<size_t> (ring) * m_nBins;
		const size_t h = static_cast<size_t> (k) * m_nBins;
		const double* __restrict xr = m_pInputRe.get () + x;
		const double* __restrict xi = m_pInputIm.get () + x;
		const double* __restrict hr = m_pResponseRe[slot].get () + h;
		const double* __restrict hi = m_pResponseIm[slot].get () + h;
		for (int b = 0; b < m_nBins; ++b)
		{
			sumRe[b] += xr[b] * hr[b] - xi[b] * hi[b];
			sumIm[b] += xr[b] * hi[b] + xi[b] * hr[b];
		}
	}
	Complex* spectrum = m_pSpectrum.get ();
	for (int b = 0; b < m_nBins; ++b)
		spectrum[b] = Complex (sumRe[b], sumIm[b]);
	m_backward.backward (spectrum);
	// Overlap-save: the second half of the frame is this block's output.
	const Complex* time = m_backward.timeBuffer ();
	// The 1/(2L) factor normalizes the inverse transform.
	const double scale = 1.0 / (2.0 * m_nBlock);
	for (int i = 0; i < m_nBlock; ++i)
		out[i] = time[m_nBlock + i].real () * scale;
}

void CFadingConvolver::processSample (double x)
{
	const int p = m_nPos;
	// The output at p was computed at the previous block end, which is the source of the one-block
	// latency.
	m_pFrame[m_nBlock + p] = x;
	double y = m_pOut[m_nActive][p];
	if (m_bFading)
	{
		// Linear: crossfades that follow each other move the response at an even pace.
		const double g = (m_nFadePos + 0.5) / m_nFadeLength;
		y += g * (m_pOut[1 - m_nActive][p] - y);
		if (++m_nFadePos == m_nFadeLength)
		{
			m_bFading = false;
			m_nActive = 1 - m_nActive;
		}
	}
	m_dOutput = y;
	if (++m_nPos == m_nBlock)
		endBlock ();
}

void CFadingConvolver::endBlock ()
{
	const int L = m_nBlock;
	m_nPos = 0;
	m_forward.forward (m_pFrame.get ());
	m_nNewest = (m_nNewest + 1) % m_nPartitions;
	const Complex* spectrum = m_forward.frequencyBuffer ();
	const size_t x = static_cast<size_t> (m_nNewest) * m_nBins;
	for (int b = 0; b < m_nBins; ++b)
	{
		m_pInputRe[x + b] = spectrum[b].real ();
		m_pInputIm[x + b] = spectrum[b].imag ();
	}
	// This block moves to the frame's first half, to be the previous block of the next frame.
	std::copy_n (m_pFrame.get () + L, L, m_pFrame.get ());

	// A waiting response enters between two crossfades, so a fade always runs to its end.
	if (m_bPending && !m_bFading)
	{
		m_bPending = false;
		if (m_nPendingFade == 0)
			loadSpectra (m_nActive, m_pPending.get (), m_nPendingCount);
		else
		{
			loadSpectra (1 - m_nActive, m_pPending.get (), m_nPendingCount);
			m_bFading = true;
			m_nFadePos = 0;
			m_nFadeLength = m_nPendingFade * L;
		}
	}
	// The sums run after the new input spectrum and any new response are in place.
	partitionSum (m_nActive, m_pOut[m_nActive].get ());
	if (m_bFading)
		partitionSum (1 - m_nActive, m_pOut[1 - m_nActive].get ());
}

} // namespace Ferrowind::Dsp
