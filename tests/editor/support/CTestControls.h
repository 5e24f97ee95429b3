#pragma once

#include <array>

namespace Ferrowind::Editor {

// The amplifier's controls as the host sees them: list position = parameter ID.
struct CTestControlRow
{
	const char* name;
	char type; // 'f' float, 'i' int, 'u' unsigned (enumeration), 'm' meter
	float min;
	float max;
	float def;
	const char* units;
	const char* enumList;
	unsigned uId;
};

extern const std::array<CTestControlRow, 55> kTestControls;

} // namespace Ferrowind::Editor
