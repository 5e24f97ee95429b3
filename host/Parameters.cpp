/*
 * Host parameter types shared by the Processor. Each taper pairs a toPlain/toNormalized mapping
 * over the control's cooked range with text that shows and accepts cooked values. All typed input
 * goes through scanCooked and cookedFromString, so it is checked the same way for every type. The
 * peak meter only formats levels in dB.
 */
#include "host/Parameters.h"

#include "host/ValueMappings.h"

#include "pluginterfaces/base/ustring.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace Rave2RAV3 {

using namespace Steinberg;
using namespace Steinberg::Vst;

using Steinberg::UString;

namespace {

void initInfo (Steinberg::Vst::ParameterInfo& info, const TChar* title, ParamID id,
               const TChar* units, int32 stepCount, int32 flags, UnitID unitId)
{
	// Title and units are truncated to the SDK's 128-character strings; null units leave
	// info.units as it was.
	UString (info.title, 128).assign (title);
	if (units)
		UString (info.units, 128).assign (units);
	info.stepCount = stepCount;
	info.flags = flags;
	info.id = id;
	info.unitId = unitId;
}

void printCooked (ParamValue cooked, int32 precision, String128 string)
{
	char text[128];
	// With precision 1, 440 prints as "440.0".
	std::snprintf (text, sizeof text, "%.*f", static_cast<int> (precision), cooked);
	UString (string, 128).fromAscii (text);
}

bool isBlank (TChar c) { return c == u' ' || c == u'\t'; }

TChar lowerAscii (TChar c)
{
	return c >= u'A' && c <= u'Z' ? static_cast<TChar> (c - u'A' + u'a') : c;
}

// Typed text: a finite decimal number (a comma may stand for the point), optionally followed by
// the parameter's own units, with blanks around; anything else is refused. Read without the
// C library's locale, which belongs to the host.
bool scanCooked (const TChar* string, const TChar* units, double& cooked)
{
	if (!string)
		return false;
	const TChar* c = string;
	// Only spaces and tabs count as blanks.
	while (isBlank (*c))
		++c;
	auto numeric = [] (TChar ch) {
		return ch != 0 && ch < 0x80 && std::strchr ("0123456789+-.,eE", static_cast<char> (ch));
	};
	char number[64];
	size_t length = 0;
	for (; numeric (*c); ++c)
	{
		// The number may be at most 63 characters; a longer run is refused rather than cut.
		if (length + 1 >= sizeof number)
			return false;
		number[length++] = *c == u',' ? '.' : static_cast<char> (*c);
	}
	const char* first = number;
	// from_chars takes no leading '+', so one is skipped; "+-5" keeps it and then fails.
	if (length > 1 && number[0] == '+' && number[1] != '-')
		++first;
	const auto [end, error] = std::from_chars (first, number + length, cooked);
	// The whole run must parse: "1.2.3" stops early and is refused.
	if (length == 0 || error != std::errc () || end != number + length || !std::isfinite (cooked))
		return false;
	while (isBlank (*c))
		++c;
	if (!*c)
		return true;
	// Only the parameter's own units may follow.
	const TChar* u = units;
	// Units compare case-insensitively in ASCII, so with units "ms" the text " 2,5 MS " reads as
	// 2.5. A partial unit such as "2.5 m" leaves *u set and fails. Any trailing text after a
	// parameter without units fails, because u stays at units.
	for (; u && *u && *c && lowerAscii (*u) == lowerAscii (*c); ++u, ++c)
		;
	if (!u || *u || u == units)
		return false;
	while (isBlank (*c))
		++c;
	return !*c;
}

// The tapered parameters show and take text in the control's cooked units.
void cookedToString (const Parameter& parameter, ParamValue n, String128 string)
{
	printCooked (parameter.toPlain (n), parameter.getPrecision (), string);
}

// Typed values outside the range are taken as its nearer end.
bool cookedFromString (const Parameter& parameter, ParamValue minimum, ParamValue maximum,
                       const TChar* string, ParamValue& n)
{
	double cooked = 0;
	if (!scanCooked (string, parameter.getInfo ().units, cooked))
		return false;
	// min and max may be given in either order.
	cooked = std::clamp (cooked, std::min (minimum, maximum), std::max (minimum, maximum));
	const ParamValue normalized = parameter.toNormalized (cooked);
	// Refused when the taper's mapping gives no finite value.
	if (!std::isfinite (normalized))
		return false;
	// The volt/octave approximation lands a hair outside 0..1 at the ends.
	n = std::clamp (normalized, 0.0, 1.0);
	return true;
}

} // namespace

LogParameter::LogParameter (const TChar* title, ParamID id, const TChar* units, ParamValue minimum,
                            ParamValue maximum, ParamValue defaultCooked, int32 stepCount,
                            int32 flags, UnitID unitId)
: m_dMin (minimum), m_dMax (maximum)
{
	initInfo (info, title, id, units, stepCount, flags, unitId);
	info.defaultNormalizedValue = valueNormalized = toNormalized (defaultCooked);
}

void LogParameter::toString (ParamValue n, String128 string) const
{
	cookedToString (*this, n, string);
}

bool LogParameter::fromString (const TChar* string, ParamValue& n) const
{
	return cookedFromString (*this, m_dMin, m_dMax, string, n);
}

ParamValue LogParameter::toPlain (ParamValue n) const
{
	// Computed in float, so results carry float precision.
	const float nf = static_cast<float> (n);
	if (nf <= 0.0f)
		return m_dMin;
	// 5/12 maps a 48 dB span onto the range.
	const float g = static_cast<float> (std::log10 (nf) * 0.4166666666666667 + 1.0);
	return m_dMin + (m_dMax - m_dMin) * g;
}

ParamValue LogParameter::toNormalized (ParamValue c) const
{
	const float f = static_cast<float> ((c - m_dMin) / (m_dMax - m_dMin));
	// The inverse of toPlain: f = 0.583 gives 10^-1 = 0.1.
	return static_cast<float> (std::pow (10.0, (f - 1.0) / 0.4166666666666667));
}

VoltOctaveParameter::VoltOctaveParameter (const TChar* title, ParamID id, const TChar* units,
                                          ParamValue minimum, ParamValue maximum,
                                          ParamValue defaultCooked, int32 stepCount, int32 flags,
                                          UnitID unitId)
: m_dMin (minimum), m_dMax (maximum)
{
	initInfo (info, title, id, units, stepCount, flags, unitId);
	info.defaultNormalizedValue = valueNormalized = toNormalized (defaultCooked);
}

float VoltOctaveParameter::octaves () const
{
	// For a range of 20 to 20480 this is log2 (1024) = 10 octaves; the minimum must be positive.
	return fastlog2 (static_cast<float> (m_dMax / m_dMin));
}

void VoltOctaveParameter::toString (ParamValue n, String128 string) const
{
	cookedToString (*this, n, string);
}

bool VoltOctaveParameter::fromString (const TChar* string, ParamValue& n) const
{
	return cookedFromString (*this, m_dMin, m_dMax, string, n);
}

ParamValue VoltOctaveParameter::toPlain (ParamValue n) const
{
	// n = 0.5 over 20..20480 gives 2^5 * 20 = 640.
	const float p = static_cast<float> (fastpow2 (static_cast<float> (octaves () * n)) * m_dMin);
	const float f = static_cast<float> ((p - m_dMin) / (m_dMax - m_dMin));
	return m_dMin + (m_dMax - m_dMin) * f;
}

ParamValue VoltOctaveParameter::toNormalized (ParamValue c) const
{
	const float cf = static_cast<float> (c);
	// 640 over that range gives log2 (32) / 10 = 0.5.
	return static_cast<float> (fastlog2 (cf / static_cast<float> (m_dMin)) / octaves ());
}

LinearParameter::LinearParameter (const TChar* title, ParamID id, const TChar* units,
                                  ParamValue minimum, ParamValue maximum, ParamValue defaultPlain,
                                  int32 stepCount, int32 flags, UnitID unitId)
: RangeParameter (title, id, units, minimum, maximum, defaultPlain, stepCount, flags, unitId)
{}

bool LinearParameter::fromString (const TChar* string, ParamValue& n) const
{
	// Uses RangeParameter's limits; toString stays the SDK's.
	return cookedFromString (*this, getMin (), getMax (), string, n);
}

PeakParameter::PeakParameter (int32 flags, ParamID id, const TChar* title)
{
	initInfo (info, title, id, nullptr, 0, flags, 0);
	info.defaultNormalizedValue = 0.5;
	valueNormalized = 1.0;
}

void PeakParameter::toString (ParamValue n, String128 string) const
{
	// Levels at or below 0.0001, that is -80 dB, show as minus infinity (U+221E).
	if (n <= 0.0001)
	{
		string[0] = u'-';
		string[1] = u'\u221E';
		string[2] = 0;
		return;
	}
	char text[64];
	// 0.5 prints as "-6.021".
	std::snprintf (text, sizeof text, "%.3f", 20.0 * std::log10 (static_cast<float> (n)));
	UString (string, 128).fromAscii (text);
}

} // namespace Rave2RAV3
