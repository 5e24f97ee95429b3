#include "dsp/CPartitionedConvolver.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace Ferrowind::Dsp {

CPartitionedConvolver::CPartitionedConvolver (int channel, int responseLength, int irLength,
                                              int partitionLength, int start)
: m_pWorking (std::make_unique<double[]> (responseLength)), m_nResponseLength (responseLength),
  m_nPartitionCount (irLength / partitionLength), m_nPartitionLength (partitionLength),
  m_nBlockLength (partitionLength), m_nTransformLength (2 * partitionLength), m_nPosition (0),
  m_nReadOffset (start), m_nStartOffset (start), m_nWrapOffset (start),
  m_nEndOffset (start + partitionLength * (irLength / partitionLength)), m_nChannel (channel),
  m_pPartitionInput (std::make_unique<double[]> (2 * partitionLength)),
  m_pOutputBlock (std::make_unique<double[]> (2 * partitionLength)),
  m_pSignalInput (std::make_unique<double[]> (2 * partitionLength)),
  m_pOverlap (std::make_unique<double[]> (partitionLength)),
  m_pOutputSpectrum (std::make_unique<Complex[]> (2 * partitionLength)),
  // The delay line starts with zero partition spectra: those of zero taps.
  m_pTransformedTaps (std::make_unique<double[]> (irLength)),
  m_partitionTransform (2 * partitionLength), m_signalTransform (2 * partitionLength),
  m_outputTransform (2 * partitionLength), m_delayLine (irLength, partitionLength)
{
	auto powerOfTwo = [] (int n) { return n >= 1 && (n & (n - 1)) == 0; };
	assert (powerOfTwo (responseLength) && powerOfTwo (irLength) && powerOfTwo (partitionLength));
	assert (irLength >= partitionLength && start >= 0 && start + irLength <= responseLength);
	(void)powerOfTwo;
	resetBuffers ();
}

CPartitionedConvolver::~CPartitionedConvolver () = default;

void CPartitionedConvolver::resetBuffers ()
{
	const int L = m_nPartitionLength;
	std::fill_n (m_pPartitionInput.get (), 2 * L, 0.0);
	std::fill_n (m_pOutputBlock.get (), 2 * L, 0.0);
	std::fill_n (m_pSignalInput.get (), 2 * L, 0.0);
	std::fill_n (m_pOutputSpectrum.get (), 2 * L, Complex (0.0, 0.0));
	std::fill_n (m_pOverlap.get (), L, 0.0);
}

void CPartitionedConvolver::processSample (double x)
{
	const int p = m_nPosition;
	m_pSignalInput[p] = x;
	// Gathered sample by sample, so a response change shows from the next sample on.
	m_pPartitionInput[p] = m_pWorking[m_nReadOffset + p];
	m_nPosition = p + 1;
	if (m_nPosition == m_nBlockLength)
		endBlock ();
}

void CPartitionedConvolver::endBlock ()
{
	const int L = m_nBlockLength;
	const int T = m_nTransformLength;

	// The block's spectral sums need only the spectra of the previous block end, so all bins
	// are summed here in one pass, before the transforms below replace those spectra.
	Complex* signalSpectrum = m_signalTransform.frequencyBuffer ();
	Complex* partitionSpectrum = m_partitionTransform.frequencyBuffer ();
	// DC and Nyquist are real; pack them into bin 0.
	signalSpectrum[0] = Complex (signalSpectrum[0].real (), signalSpectrum[L].real ());
	if (m_bPartitionTransformed)
		partitionSpectrum[0] = Complex (partitionSpectrum[0].real (), partitionSpectrum[L].real ());
	// The backward transform reads bins 0 .. L only, so the conjugate upper half is not written.
	Complex* sums = m_pOutputSpectrum.get ();
	m_delayLine.processBlock (m_nReadOffset - m_nStartOffset, signalSpectrum,
	                          m_bPartitionTransformed ? partitionSpectrum : nullptr, sums);
	sums[L] = Complex (sums[0].imag (), 0.0);
	sums[0] = Complex (sums[0].real (), 0.0);

	double* transformed = m_pTransformedTaps.get () + (m_nReadOffset - m_nStartOffset);
	const double* taps = m_pPartitionInput.get ();
	m_bPartitionTransformed = std::memcmp (transformed, taps, sizeof (double) * L) != 0;
	if (m_bPartitionTransformed)
	{
		std::copy_n (taps, L, transformed);
		m_partitionTransform.forward (taps);
	}
	m_signalTransform.forward (m_pSignalInput.get ());

	std::copy_n (m_pOutputBlock.get () + L, L, m_pOverlap.get ());
	m_outputTransform.backward (m_pOutputSpectrum.get ());
	m_outputTransform.normalize ();

	const Complex* time = m_outputTransform.timeBuffer ();
	for (int i = 0; i < T; ++i)
		m_pOutputBlock[i] = time[i].real ();
	for (int i = 0; i < L; ++i)
		m_pOutputBlock[i] += m_pOverlap[i];

	m_nPosition = 0;
	std::fill_n (m_pSignalInput.get (), T, 0.0);
	std::fill_n (m_pOverlap.get (), L, 0.0);
	m_nReadOffset += L;
	if (m_nReadOffset >= m_nEndOffset)
		m_nReadOffset = m_nWrapOffset;
}

} // namespace Ferrowind::Dsp
