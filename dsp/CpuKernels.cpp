/*
 * Chooses once per process between AVX2 and SSE2 kernels; FERROWIND_FORCE_SSE2=1 forces SSE2, else
 * processor support decides.
 */
#include "dsp/CpuKernels.h"

#include <cstdlib>
#include <cstring>

namespace Ferrowind::Dsp {

namespace {

bool chooseAvx2 ()
{
	const char* force = std::getenv ("FERROWIND_FORCE_SSE2");
	if (force != nullptr && std::strcmp (force, "1") == 0)
		return false;
	__builtin_cpu_init ();
	return __builtin_cpu_supports ("avx2");
}

} // namespace

bool useAvx2Kernels ()
{
	// Function-local static: evaluated on the first call only.
	static const bool avx2 = chooseAvx2 ();
	return avx2;
}

} // namespace Ferrowind::Dsp
