#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace Ferrowind::Editor {

// The text rules of the custom-view factory: names, markers and number pairs.
class CCustomViewNames
{
public:
	struct Pair
	{
		int32_t a {0};
		int32_t b {0};
	};
	struct PadIds
	{
		int32_t x;
		int32_t y;
	};

	// "20 ,15" -> (20, 15): the integers before and after the first comma, leading blanks
	// skipped; (0, 0) without a comma or without a text.
	static Pair parsePair (const std::string* text);
	// Kick mode of a kick-button name, or nothing when the name is not one.
	static std::optional<int32_t> kickMode (const std::string& name);
	// Sub-image height ("_H", 1 to kLargestImage pixels) and zero point ("_Z", 0 to
	// kLargestImage) of an analog meter name; false, with both left alone, when a marker is
	// missing or its number is not one in range (the meter then keeps its defaults).
	static bool analogGeometry (const std::string& name, double& height, double& zeroPoint);
	static constexpr double kLargestImage = 65536;
	// Parameter IDs of a "Joystick_X<x>_Y<y>" or "TrackPad_X<x>_Y<y>" sub-controller name.
	static std::optional<PadIds> padIds (const std::string& name);
};

} // namespace Ferrowind::Editor
