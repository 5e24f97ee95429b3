#include "dsp/CabinetProgramMap.h"

namespace Ferrowind::Dsp {

using namespace Ferrowind::CabinetBank;

namespace {

// The basic cabinets 0..7: low family A, B, C, then high family A, B, C.
constexpr int kBasicCabinets[kBasicPrograms][6] = {
    {165, 0, 17, 22, 0, 18}, {1, 3, 5, 2, 4, 6},    {7, 9, 5, 8, 10, 6},   {11, 9, 5, 12, 10, 6},
    {13, 9, 5, 14, 10, 6},   {15, 9, 5, 16, 10, 6}, {7, 9, 17, 8, 10, 18}, {7, 9, 19, 8, 10, 20},
};

} // namespace

CabComponentTables cabinetComponentTables (int program, int sampleRate)
{
	if (program < 0 || program >= kProgramCount)
		program = 0;
	const bool high = sampleRate >= kHighRateThreshold;
	if (program < kFirstRecordedProgram)
	{
		const int* row = kBasicCabinets[program] + (high ? 3 : 0);
		return {row[0], row[1], row[2]};
	}
	// Two tables per recorded program, low family first.
	const int a = kFirstRecordedTable + 2 * (program - kFirstRecordedProgram) + (high ? 1 : 0);
	return {a, 0, 0};
}

} // namespace Ferrowind::Dsp
