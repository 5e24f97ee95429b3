/*
 * Turns view names and attribute texts into numbers for the custom-view factory, keeping nothing
 * between calls. Pairs and the "_X"/"_Y" pad markers go through leadingInteger, which accepts any
 * leading number and clamps it to int32, while the meter's "_H"/"_Z" markers go through numberIn,
 * which needs the whole text to be a number in range.
 */
#include "editor/CCustomViewNames.h"

#include "editor/CKickButtonEx.h"

#include <charconv>
#include <cstdlib>

namespace Ferrowind::Editor {

namespace {

int32_t leadingInteger (const std::string& text)
{
	// strtol skips leading blanks and stops at the first non-digit, so "12abc" gives 12 and text
	// with no digits gives 0.
	const long n = std::strtol (text.c_str (), nullptr, 10);
	// long can be wider than int32_t, so out-of-range values are clamped: "99999999999" becomes
	// INT32_MAX.
	return static_cast<int32_t> (n < INT32_MIN ? INT32_MIN : (n > INT32_MAX ? INT32_MAX : n));
}

// The whole text as a number from low to high; false for anything else.
bool numberIn (const std::string& text, double low, double high, double& value)
{
	const char* end = text.data () + text.size ();
	const auto result = std::from_chars (text.data (), end, value);
	// ptr == end rejects trailing text, so "12px" fails.
	return result.ec == std::errc () && result.ptr == end && value >= low && value <= high;
}

// The marker rule: x between "_X" and "_Y", y after "_Y", when "_X" comes first.
enum class MarkerResult
{
	kMissing,
	kFound,
	kWrongOrder,
};

MarkerResult readMarkers (const std::string& name, CCustomViewNames::PadIds& ids)
{
	auto a = name.find ("_X");
	auto b = name.find ("_Y");
	if (a == std::string::npos || b == std::string::npos)
		return MarkerResult::kMissing;
	if (a < b && b < name.size ())
	{
		// In "Joystick_X12_Y7" the text between the markers is "12" and the text after "_Y" is
		// "7".
		ids.x = leadingInteger (name.substr (a + 2, b - a - 2));
		ids.y = leadingInteger (name.substr (b + 2));
		return MarkerResult::kFound;
	}
	return MarkerResult::kWrongOrder;
}

} // namespace

CCustomViewNames::Pair CCustomViewNames::parsePair (const std::string* text)
{
	Pair p;
	if (!text)
		return p;
	auto comma = text->find (',');
	if (comma == std::string::npos)
		return p;
	p.a = leadingInteger (text->substr (0, comma));
	p.b = leadingInteger (text->substr (comma + 1));
	return p;
}

std::optional<int32_t> CCustomViewNames::kickMode (const std::string& name)
{
	if (name == "VuriKickButtonDU")
		return CKickButtonEx::kKickPressRelease;
	if (name == "VuriKickButtonD")
		return CKickButtonEx::kKickPress;
	if (name == "VuriKickButton" || name == "VuriKickButtonU")
		return CKickButtonEx::kKickRelease;
	return std::nullopt;
}

bool CCustomViewNames::analogGeometry (const std::string& name, double& height, double& zeroPoint)
{
	auto h = name.find ("_H");
	auto z = name.find ("_Z");
	if (h == std::string::npos || z == std::string::npos || z < h)
		return false;
	// The names come from a user-editable file; the meter divides by the sub-image height.
	double newHeight = 0, newZero = 0;
	if (!numberIn (name.substr (h + 2, z - h - 2), 1, kLargestImage, newHeight) ||
	    !numberIn (name.substr (z + 2), 0, kLargestImage, newZero))
		return false;
	height = newHeight;
	zeroPoint = newZero;
	return true;
}

std::optional<CCustomViewNames::PadIds> CCustomViewNames::padIds (const std::string& name)
{
	PadIds ids {0, 0};
	// For a joystick name, missing markers end the search at once, while markers in the wrong
	// order fall through to the TrackPad test.
	if (name.find ("Joystick_") != std::string::npos)
	{
		MarkerResult r = readMarkers (name, ids);
		if (r == MarkerResult::kMissing)
			return std::nullopt;
		if (r == MarkerResult::kFound)
			return ids;
	}
	if (name.find ("TrackPad_") != std::string::npos &&
	    readMarkers (name, ids) == MarkerResult::kFound)
		return ids;
	return std::nullopt;
}

} // namespace Ferrowind::Editor
