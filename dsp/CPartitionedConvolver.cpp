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
  m_pSumRe (makeAlignedArray<double> (partitionLength)),
  m_pSumIm (makeAlignedArray<double> (partitionLength)),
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

void CPartitionedConvolver::clearHistory ()
{
	resetBuffers ();
	std::fill_n (m_signalTransform.frequencyBuffer (), m_nTransformLength, Complex (0.0, 0.0));
	std::fill_n (m_partitionTransform.frequencyBuffer (), m_nTransformLength, Complex (0.0, 0.0));
	// The delay line forgets the partition spectra too, so every partition is transformed again.
	std::fill_n (m_pTransformedAt.get (), m_nPartitionCount, kMixed);
	m_uChangesAtBlockStart = m_uResponseChanges;
	m_delayLine.clear ();
	m_nPosition = 0;
	m_nReadOffset = m_nStartOffset;
	m_nWrapOffset = m_nStartOffset;
}

void CPartitionedConvolver::resetBuffers ()
{
	const int L = m_nPartitionLength;
	std::fill_n (m_pPartitionInput.get (), 2 * L, 0.0);
	std::fill_n (m_pOutputBlock.get (), 2 * L, 0.0);
	std::fill_n (m_pSignalInput.get (), 2 * L, 0.0);
	std::fill_n (m_pSumRe.get (), L, 0.0);
	std::fill_n (m_pSumIm.get (), L, 0.0);
	std::fill_n (m_pNextBlock.get (), 2 * L, 0.0);
}

void CPartitionedConvolver::endBlock ()
{
	const int L = m_nBlockLength;
	const int position = m_nReadOffset - m_nStartOffset;
	// The block's spectral sums need only the spectra of the previous block end, which the
	// transforms wrote straight into the delay line, so all bins are summed here in one pass.
	// The backward transform reads bins 0 .. L only: the conjugate upper half is never formed.
	double* sumRe = m_pSumRe.get ();
	double* sumIm = m_pSumIm.get ();
	m_delayLine.sumBlock (position, sumRe, sumIm);
	double* next = m_pNextBlock.get ();
	m_outputTransform.backwardNormalizedPacked (sumRe, sumIm, next);
	for (int i = 0; i < L; ++i)
		next[i] += m_pOutputBlock[L + i];
	std::swap (m_pOutputBlock, m_pNextBlock);

	// The signal input's second half stays zero, its first is written again sample by sample.
	m_nPosition = 0;
	m_nReadOffset += L;
	if (m_nReadOffset >= m_nEndOffset)
		m_nReadOffset = m_nWrapOffset;

	// This block's spectra serve the next block's sums.
	const int nextPosition = m_nReadOffset - m_nStartOffset;
	const int partition = position / L;
	const bool changedInBlock = m_uResponseChanges != m_uChangesAtBlockStart;
	if (changedInBlock || m_pTransformedAt[partition] != m_uResponseChanges)
	{
		m_pTransformedAt[partition] = changedInBlock ? kMixed : m_uResponseChanges;
		const CSpectralDelayLine::Row row = m_delayLine.partitionRow (nextPosition);
		m_partitionTransform.forwardPacked (m_pPartitionInput.get (), row.re, row.im);
		m_delayLine.partitionRowWritten (nextPosition);
	}
	m_uChangesAtBlockStart = m_uResponseChanges;
	const CSpectralDelayLine::Row row = m_delayLine.signalRow (nextPosition);
	m_signalTransform.forwardPacked (m_pSignalInput.get (), row.re, row.im);
	m_delayLine.signalRowWritten (nextPosition);
}

} // namespace Ferrowind::Dsp
