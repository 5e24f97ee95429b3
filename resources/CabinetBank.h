#pragma once

#include "dsp/CabinetBankLayout.h"

// The cabinet impulse-response bank, written at build time by ferrowind-cabgen and linked in as
// constant data (resources/CabinetBank.S). Table t starts at ferrowind_cabinet_bank + t * 1024;
// bind tables by pointer, never copy them. T0 is silent, T1 to T20 the basic cabinets'
// components, T(21 + 2(p - 8)) and T(22 + 2(p - 8)) program p's 44.1 kHz and 96 kHz responses.
extern "C" const double ferrowind_cabinet_bank[];

inline const double* cabinetBankTable (int table)
{
	return ferrowind_cabinet_bank + table * Ferrowind::CabinetBank::kTableLength;
}
