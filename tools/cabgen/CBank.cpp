/*
 * Builds the whole bank as one flat vector of kTableCount tables of kTableLength values, table t
 * starting at t * kTableLength. Table 0 is never written and stays zero. Tables 1 to 20 come from
 * CBasicCabinets, and each recorded program is rendered, loudness-normalised and stored once per
 * rate family.
 */
#include "tools/cabgen/CBank.h"

#include "tools/cabgen/BankLayout.h"
#include "tools/cabgen/CBasicCabinets.h"
#include "tools/cabgen/CLoudness.h"
#include "tools/cabgen/CRecording.h"
#include "tools/cabgen/CResponseGrid.h"

#include <algorithm>

namespace cabgen {

std::vector<double> CBank::build () const
{
	std::vector<double> bank (static_cast<std::size_t> (kTableCount) * kTableLength, 0.0);
	const CResponseGrid grids[2] = {CResponseGrid (kLowRate), CResponseGrid (kHighRate)};
	auto store = [&bank] (int table, const std::vector<double>& taps) {
		std::copy_n (taps.begin (), kTableLength,
		             bank.begin () + std::size_t (table) * kTableLength);
	};

	for (int table = 1; table <= 20; ++table)
	{
		// Odd tables take the low-rate grid and even ones the high-rate grid: table 3 gives (3 -
		// 1) % 2 = 0, so kLowRate.
		const CResponseGrid& grid = grids[(table - 1) % 2];
		store (table, CBasicCabinets (grid).component (table));
	}
	for (int family = 0; family < 2; ++family)
	{
		const CRecording recording (grids[family]);
		const CLoudness loudness (grids[family]);
		for (int p = kFirstRecordedProgram; p < kFirstRecordedProgram + kRecordedPrograms; ++p)
		{
			std::vector<double> taps = recording.render (setupOfProgram (p));
			loudness.normalise (taps);
			// Each program gets two adjacent tables, low family first: the first recorded program
			// fills 21 and 22.
			store (21 + 2 * (p - kFirstRecordedProgram) + family, taps);
		}
	}
	return bank;
}

} // namespace cabgen
