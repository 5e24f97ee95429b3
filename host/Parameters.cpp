#include "host/Parameters.h"

#include "host/ValueMappings.h"

#include "base/source/fstring.h"
#include "pluginterfaces/base/ustring.h"

#include <cmath>
#include <cstdio>

namespace Rave2RAV3 {

using namespace Steinberg;
using namespace Steinberg::Vst;

using Steinberg::String;
using Steinberg::UString;

namespace {

void initInfo (Steinberg::Vst::ParameterInfo& info, const TChar* title, ParamID id,
               const TChar* units, int32 stepCount, int32 flags, UnitID unitId)
{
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
	std::snprintf (text, sizeof text, "%.*f", static_cast<int> (precision), cooked);
	UString (string, 128).fromAscii (text);
}

bool scanCooked (const TChar* string, double& cooked)
{
	String text (string);
	return text.scanFloat (cooked);
}

// The tapered parameters show and take text in the control's cooked units.
void cookedToString (const Parameter& parameter, ParamValue n, String128 string)
{
	printCooked (parameter.toPlain (n), parameter.getPrecision (), string);
}

bool cookedFromString (const Parameter& parameter, const TChar* string, ParamValue& n)
{
	double cooked = 0;
	if (!scanCooked (string, cooked))
		return false;
	n = parameter.toNormalized (cooked);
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
	return cookedFromString (*this, string, n);
}

ParamValue LogParameter::toPlain (ParamValue n) const
{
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
	return fastlog2 (static_cast<float> (m_dMax / m_dMin));
}

void VoltOctaveParameter::toString (ParamValue n, String128 string) const
{
	cookedToString (*this, n, string);
}

bool VoltOctaveParameter::fromString (const TChar* string, ParamValue& n) const
{
	return cookedFromString (*this, string, n);
}

ParamValue VoltOctaveParameter::toPlain (ParamValue n) const
{
	const float p = static_cast<float> (fastpow2 (static_cast<float> (octaves () * n)) * m_dMin);
	const float f = static_cast<float> ((p - m_dMin) / (m_dMax - m_dMin));
	return m_dMin + (m_dMax - m_dMin) * f;
}

ParamValue VoltOctaveParameter::toNormalized (ParamValue c) const
{
	const float cf = static_cast<float> (c);
	return static_cast<float> (fastlog2 (cf / static_cast<float> (m_dMin)) / octaves ());
}

PeakParameter::PeakParameter (int32 flags, ParamID id, const TChar* title)
{
	initInfo (info, title, id, nullptr, 0, flags, 0);
	info.defaultNormalizedValue = 0.5;
	valueNormalized = 1.0;
}

void PeakParameter::toString (ParamValue n, String128 string) const
{
	if (n <= 0.0001)
	{
		string[0] = u'-';
		string[1] = u'\u221E';
		string[2] = 0;
		return;
	}
	char text[64];
	std::snprintf (text, sizeof text, "%.3f", 20.0 * std::log10 (static_cast<float> (n)));
	UString (string, 128).fromAscii (text);
}

} // namespace Rave2RAV3
