#pragma once

#include "dsp/ARFFT.h"
#include "dsp/AlignedArray.h"
#include "dsp/BRFFT.h"
#include "dsp/CSpectralDelayLine.h"

#include <cstdint>
#include <memory>

namespace Ferrowind::Dsp {

// Per-sample uniformly partitioned FFT convolution with overlap-add, shared by CCircuitFir and
// CCabConvolver. Latency 2L - 1 samples. The working response is gathered sample by sample and
// one partition of it is transformed per block, round robin, so a changed response takes over
// partition by partition within irLength / L blocks, from the sample of the change on. The
// spectral sums of a block depend only on spectra known when it starts and run in one pass at
// its end.
//
// Taps start .. start + irLength - 1 of the working response are convolved. Input must be finite:
// a NaN or infinity would stay in the spectral history; the engine guards the chain input.
class CPartitionedConvolver
{
public:
	using Complex = std::complex<double>;

	// responseLength N, irLength and partitionLength L are powers of two, irLength a multiple of
	// L, start + irLength <= N.
	CPartitionedConvolver (int channel, int responseLength, int irLength, int partitionLength,
	                       int start);
	CPartitionedConvolver (const CPartitionedConvolver&) = delete;
	CPartitionedConvolver& operator= (const CPartitionedConvolver&) = delete;

	void processSample (double x)
	{
		const int p = m_nPosition;
		m_pSignalInput[p] = x;
		// Gathered sample by sample, so a response change shows from the next sample on.
		m_pPartitionInput[p] = m_pWorking[m_nReadOffset + p];
		m_nPosition = p + 1;
		if (m_nPosition == m_nBlockLength)
			endBlock ();
	}
	// Back to silence as after construction: signal history, spectra, block position and the
	// record of transformed partitions. The working response stays, and its partitions are
	// transformed again in time for the signal that meets them. Allocates nothing.
	void clearHistory ();
	// The output belonging to the sample just fed.
	double output () const { return m_pOutputBlock[m_nPosition]; }

	const double* workingResponse () const { return m_pWorking.get (); }
	int responseLength () const { return m_nResponseLength; }
	int partitionLength () const { return m_nPartitionLength; }
	int partitionCount () const { return m_nPartitionCount; }
	int startOffset () const { return m_nStartOffset; }
	int endOffset () const { return m_nEndOffset; }
	int channel () const { return m_nChannel; }
	int latency () const { return 2 * m_nBlockLength - 1; }

protected:
	~CPartitionedConvolver ();

	// For writing the working response: every call counts as a change of it, one before the
	// first sample of a block as a change before that block.
	double* working ()
	{
		++m_uResponseChanges;
		if (m_nPosition == 0)
			m_uChangesAtBlockStart = m_uResponseChanges;
		return m_pWorking.get ();
	}
	void resetBuffers ();

private:
	void endBlock ();

	std::unique_ptr<double[]> m_pWorking;
	int m_nResponseLength;
	int m_nPartitionCount;
	int m_nPartitionLength;
	int m_nBlockLength;
	int m_nTransformLength;
	int m_nPosition;
	int m_nReadOffset;
	int m_nStartOffset;
	int m_nWrapOffset;
	int m_nEndOffset;
	int m_nChannel;
	AlignedArray<double> m_pPartitionInput;
	AlignedArray<double> m_pOutputBlock;
	AlignedArray<double> m_pSignalInput;
	// The block after the output block, made at the block end; its first L samples take the
	// overlap from the output block's second half.
	AlignedArray<double> m_pNextBlock;
	// The spectrum of the block's output: the delay line's sums, bin 0 packed as (DC, Nyquist).
	AlignedArray<double> m_pSumRe;
	AlignedArray<double> m_pSumIm;
	// Changes of the working response so far, the count when the current block began, and per
	// partition the count when it was last transformed, or kMixed if its taps changed during its
	// block. A partition gathered with no change since its last transform has the same taps and
	// spectrum, which the delay line already holds: its transform is skipped and the delay line
	// keeps its row.
	static constexpr std::uint64_t kMixed = ~std::uint64_t (0);
	std::uint64_t m_uResponseChanges = 0;
	std::uint64_t m_uChangesAtBlockStart = 0;
	std::unique_ptr<std::uint64_t[]> m_pTransformedAt;
	ARFFT m_partitionTransform;
	ARFFT m_signalTransform;
	BRFFT m_outputTransform;
	CSpectralDelayLine m_delayLine;
};

} // namespace Ferrowind::Dsp
