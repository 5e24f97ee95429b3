/*
 * Builds kTestControls from the shared amplifier table: the control rows come first, in table
 * order, then the meter rows, each turned into a CTestControlRow with a type letter.
 */
#include "CTestControls.h"

#include "tests/common/AmpTable.h"

namespace Ferrowind::Editor {

namespace {
using namespace Ferrowind::Test;

constexpr char typeLetter (ControlType type)
{
	switch (type)
	{
		case ControlType::Int: return 'i';
		case ControlType::Float: return 'f';
		case ControlType::Unsigned: return 'u';
	}
	// Reached only for a value outside the three listed enumerators.
	return '?';
}

constexpr std::array<CTestControlRow, 55> rows ()
{
	// Guards the fixed 55-row array against a change in the shared table's count.
	static_assert (kListCount == 55);
	std::array<CTestControlRow, 55> list {};
	for (uint32_t p = 0; p < kControlCount; ++p)
	{
		const ControlRow& c = kControls[p];
		// A null list becomes an empty string, so the controller can always parse it.
		const char* entries = c.enumList ? c.enumList : "";
		list[p] = {c.name, typeLetter (c.type), c.min, c.max, c.def, c.units, entries, c.id};
	}
	for (uint32_t m = 0; m < std::size (kMeters); ++m)
		list[kControlCount + m] = {kMeters[m].name, 'm', 0, 0, 0, "", "", kMeters[m].id};
	return list;
}
} // namespace

const std::array<CTestControlRow, 55> kTestControls = rows ();

} // namespace Ferrowind::Editor
