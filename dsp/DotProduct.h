#pragma once

namespace Ferrowind::Dsp {

// sum a[i] b[i] over i = 0 .. count - 1, count a multiple of 8: the direct-form head of the live
// convolver. Eight partial sums s0 .. s7 of the terms i = 0 .. 7 mod 8, each in ascending i,
// added up as ((s0 + s4) + (s2 + s6)) + ((s1 + s5) + (s3 + s7)); every product rounds before it
// is added (no fused multiply-add), so both kernels give the same bits.
//
// One translation unit per instruction set and nothing inline here, so that no code built for a
// wider set can stand in for a shared definition.
double dotProductSse2 (const double* a, const double* b, int count);
// Built with AVX2 and without fused multiply-add; only for processors that have AVX2.
double dotProductAvx2 (const double* a, const double* b, int count);
constexpr int kDotProductGranule = 8;

} // namespace Ferrowind::Dsp
