#pragma once

namespace Ferrowind::Dsp {

// Whether the vector kernels built for AVX2 run: the processor has AVX2 and the environment
// does not set FERROWIND_FORCE_SSE2=1. Decided on the first call, which the constructors of the
// blocks make, off the audio thread.
bool useAvx2Kernels ();

} // namespace Ferrowind::Dsp
