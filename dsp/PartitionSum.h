#pragma once

namespace Ferrowind::Dsp {

// One block of the delay line's partition sum, in the layout of CSpectralDelayLine: rows of
// `stride` bins, real and imaginary parts apart. Signal row k (from the pointers given) holds
// the signal spectrum of k blocks ago, partition row k partition k.
struct PartitionSumBlock
{
	const double* signalRe;
	const double* signalIm;
	const double* partitionRe;
	const double* partitionIm;
	// Groups of four partitions that hold a non-zero bin, ascending; the others add only zeros.
	const int* chunks;
	int chunkCount;
	int stride;
	double* sumRe;
	double* sumIm;
};

// Sums of bins 0 .. bins - 1 over the partitions of the listed chunks, each as four partial
// sums of the partitions k = 0, 1, 2, 3 mod 4 in ascending k, added up as (s0 + s1) + (s2 + s3).
// A product term is (sr pr - si pi, sr pi + si pr), for the packed bin 0 (sr pr, si pi); no fused
// multiply-add. `bins` is a multiple of the kernel's width.
//
// One translation unit per instruction set and nothing inline in this header, so that no code
// built for a wider set can stand in for a shared definition.
void partitionSumsSse2 (const PartitionSumBlock& block, int bins);
constexpr int kPartitionSumsSse2Width = 2;
// Built with AVX2 and without fused multiply-add; only for processors that have AVX2.
void partitionSumsAvx2 (const PartitionSumBlock& block, int bins);
constexpr int kPartitionSumsAvx2Width = 4;

} // namespace Ferrowind::Dsp
