#pragma once

namespace Ferrowind::Dsp {

// The complex radix-2 transform of RFFT::runKernel on `count` values stored as (real, imaginary)
// pairs, built for AVX2 without fused multiply-add: the same butterflies with the same products
// and sums, two at a time. twiddles holds the accumulated twiddles of all stages in turn, swaps
// the index pairs of the bit-reversal permutation. count is a power of two of at least 2.
//
// In a translation unit of its own with nothing inline here, so that no code built for AVX2 can
// stand in for a shared definition; only for processors that have AVX2.
void radix2Avx2 (double* x, int count, int stages, const double* twiddles, const int* swaps,
                 int swapCount);

// The split of ARFFT::forwardPacked for k = from, from + 2, ... while k + 1 < to, two values of
// k at a time, from the complex transform Z and the factors WI = W[k] i (both as pairs); and the
// merge of BRFFT::backwardNormalizedPacked the same way, from bins given apart, into t. For
// 0 < from, to <= M / 2: k and M - k - 1 never meet.
void splitPackedAvx2 (const double* Z, const double* WI, int M, int from, int to, double* re,
                      double* im);
void mergePackedAvx2 (const double* re, const double* im, const double* CWI, int M, int from,
                      int to, double* t);

} // namespace Ferrowind::Dsp
