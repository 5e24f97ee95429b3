/*
 * Stores one element's attributes as a name-to-string map and converts values on request. Each
 * typed getter returns false and leaves its out-parameters untouched when the attribute is absent
 * or cannot be parsed.
 */
#include "ui/UIAttributes.h"

#include <cmath>
#include <cstdlib>

namespace VSTGUI {

const std::string* UIAttributes::getAttributeValue (const std::string& name) const
{
	auto it = m_values.find (name);
	return it == m_values.end () ? nullptr : &it->second;
}

void UIAttributes::overrideWith (const UIAttributes& other)
{
	// Existing names are overwritten, and names found only in this set are kept.
	for (const auto& [name, value] : other.m_values)
		m_values[name] = value;
}

bool UIAttributes::getBooleanAttribute (const std::string& name, bool& value) const
{
	const std::string* v = getAttributeValue (name);
	if (!v)
		return false;
	// Only the exact lowercase words are accepted; "1" or "True" counts as unparseable.
	if (*v == "true")
		value = true;
	else if (*v == "false")
		value = false;
	else
		return false;
	return true;
}

bool UIAttributes::getIntegerAttribute (const std::string& name, int32_t& value) const
{
	double d;
	if (!getDoubleAttribute (name, d) || !(d >= -2147483648.0 && d <= 2147483647.0))
		return false;
	// The value is truncated toward zero: "3.9" gives 3 and "-2.5" gives -2.
	value = static_cast<int32_t> (d);
	return true;
}

bool UIAttributes::getDoubleAttribute (const std::string& name, double& value) const
{
	const std::string* v = getAttributeValue (name);
	if (!v || v->empty ())
		return false;
	char* end = nullptr;
	// strtod takes the longest numeric prefix, so "12px" reads as 12; a value is rejected only
	// when no number starts it.
	double d = std::strtod (v->c_str (), &end);
	// A description is user-editable: "nan" and "inf" are no sizes.
	if (end == v->c_str () || !std::isfinite (d))
		return false;
	value = d;
	return true;
}

bool UIAttributes::getPointAttribute (const std::string& name, double& x, double& y) const
{
	const std::string* v = getAttributeValue (name);
	if (!v)
		return false;
	// Only the first comma splits the value, and strtod skips the space in "20, 15".
	auto comma = v->find (',');
	if (comma == std::string::npos)
		return false;
	std::string a = v->substr (0, comma), b = v->substr (comma + 1);
	char* endA = nullptr;
	char* endB = nullptr;
	double dx = std::strtod (a.c_str (), &endA);
	double dy = std::strtod (b.c_str (), &endB);
	if (endA == a.c_str () || endB == b.c_str () || !std::isfinite (dx) || !std::isfinite (dy))
		return false;
	x = dx;
	y = dy;
	return true;
}

} // namespace VSTGUI
