#include "dsp/CPartitionedConvolver.h"

#include <algorithm>
#include <cassert>
#include <utility>

namespace Ferrowind::Dsp {

CPartitionedConvolver::CPartitionedConvolver (int channel, int responseLength, int irLength,
                                              int partitionLength, int start)
: m_pWorking (std::make_unique<double[]> (responseLength)), m_nResponseLength (responseLength),
  m_nPartitionCount (irLength / partitionLength), m_nPartitionLength (partitionLength),
  m_nBlockLength (partitionLength), m_nTransformLength (2 * partitionLength), m_nPosition (0),
  m_nReadOffset (start), m_nStartOffset (start), m_nWrapOffset (start),
  m_nEndOffset (start + partitionLength * (irLength / partitionLength)), m_nChannel (channel),
  m_pPartitionInput (makeAlignedArray<double> (2 * partitionLength)),
  m_pOutputBlock (makeAlignedArray<double> (2 * partitionLength)),
  m_pSignalInput (makeAlignedArray<double> (2 * partitionLength)),
  m_pNextBlock (makeAlignedArray<double> (2 * partitionLength)),
  m_pOutputSpectrum (makeAlignedArray<Complex> (2 * partitionLength)),
  // The delay line starts with zero partition spectra: those of the zero working response.
  m_pTransformedAt (std::make_unique<std::uint64_t[]> (irLength / partitionLength)),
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
	std::fill_n (m_pNextBlock.get (), 2 * L, 0.0);
}

void CPartitionedConvolver::endBlock ()
{
	const int L = m_nBlockLength;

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

	const int partition = (m_nReadOffset - m_nStartOffset) / L;
	const bool changedInBlock = m_uResponseChanges != m_uChangesAtBlockStart;
	m_bPartitionTransformed = changedInBlock || m_pTransformedAt[partition] != m_uResponseChanges;
	if (m_bPartitionTransformed)
	{
		m_pTransformedAt[partition] = changedInBlock ? kMixed : m_uResponseChanges;
		m_partitionTransform.forward (m_pPartitionInput.get ());
	}
	m_uChangesAtBlockStart = m_uResponseChanges;
	m_signalTransform.forward (m_pSignalInput.get ());

	double* next = m_pNextBlock.get ();
	m_outputTransform.backwardNormalized (m_pOutputSpectrum.get (), next);
	for (int i = 0; i < L; ++i)
		next[i] += m_pOutputBlock[L + i];
	std::swap (m_pOutputBlock, m_pNextBlock);

	// The signal input's second half stays zero, its first is written again sample by sample.
	m_nPosition = 0;
	m_nReadOffset += L;
	if (m_nReadOffset >= m_nEndOffset)
		m_nReadOffset = m_nWrapOffset;
}

} // namespace Ferrowind::Dsp
