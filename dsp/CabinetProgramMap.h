#pragma once

#include "dsp/CabinetBankLayout.h"

namespace Ferrowind::Dsp {

// Which tables of the cabinet bank (CabinetBankLayout.h) make up each cabinet program.

struct CabComponentTables
{
	int a;
	int b;
	int c;
};

// Tables of components A, B and C for a program at a sample rate; a program outside
// 0 .. CabinetBank::kProgramCount - 1 gives program 0.
CabComponentTables cabinetComponentTables (int program, int sampleRate);

} // namespace Ferrowind::Dsp
