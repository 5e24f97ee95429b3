#pragma once
// Host parameters the SDK's classes do not cover: the logarithmic and volt/octave tapers over a
// control's cooked range, a linear range that reads typed text strictly, and a read-only level
// shown in dB.

#include "public.sdk/source/vst/vstparameters.h"

namespace Rave2RAV3 {

using Steinberg::int32;
using Steinberg::Vst::ParamID;
using Steinberg::Vst::ParamValue;
using Steinberg::Vst::String128;
using Steinberg::Vst::TChar;
using Steinberg::Vst::UnitID;

class LogParameter : public Steinberg::Vst::Parameter
{
public:
	LogParameter (const TChar* title, ParamID id, const TChar* units, ParamValue minimum,
	              ParamValue maximum, ParamValue defaultCooked, int32 stepCount, int32 flags,
	              UnitID unitId);

	void toString (ParamValue valueNormalized, String128 string) const SMTG_OVERRIDE;
	bool fromString (const TChar* string, ParamValue& valueNormalized) const SMTG_OVERRIDE;
	ParamValue toPlain (ParamValue valueNormalized) const SMTG_OVERRIDE;
	ParamValue toNormalized (ParamValue plainValue) const SMTG_OVERRIDE;

	virtual ParamValue getMin () const { return m_dMin; }
	virtual void setMin (ParamValue value) { m_dMin = value; }
	virtual ParamValue getMax () const { return m_dMax; }
	virtual void setMax (ParamValue value) { m_dMax = value; }

	OBJ_METHODS (LogParameter, Parameter)

private:
	ParamValue m_dMin;
	ParamValue m_dMax;
};

class VoltOctaveParameter : public Steinberg::Vst::Parameter
{
public:
	VoltOctaveParameter (const TChar* title, ParamID id, const TChar* units, ParamValue minimum,
	                     ParamValue maximum, ParamValue defaultCooked, int32 stepCount, int32 flags,
	                     UnitID unitId);

	void toString (ParamValue valueNormalized, String128 string) const SMTG_OVERRIDE;
	bool fromString (const TChar* string, ParamValue& valueNormalized) const SMTG_OVERRIDE;
	ParamValue toPlain (ParamValue valueNormalized) const SMTG_OVERRIDE;
	ParamValue toNormalized (ParamValue plainValue) const SMTG_OVERRIDE;

	virtual ParamValue getMin () const { return m_dMin; }
	virtual void setMin (ParamValue value) { m_dMin = value; }
	virtual ParamValue getMax () const { return m_dMax; }
	virtual void setMax (ParamValue value) { m_dMax = value; }

	OBJ_METHODS (VoltOctaveParameter, Parameter)

private:
	float octaves () const;

	ParamValue m_dMin;
	ParamValue m_dMax;
};

// The SDK's linear range parameter, taking typed text as strictly as the tapered ones: a finite
// number, optionally with the units, clamped to the range.
class LinearParameter : public Steinberg::Vst::RangeParameter
{
public:
	LinearParameter (const TChar* title, ParamID id, const TChar* units, ParamValue minimum,
	                 ParamValue maximum, ParamValue defaultPlain, int32 stepCount, int32 flags,
	                 UnitID unitId);

	bool fromString (const TChar* string, ParamValue& valueNormalized) const SMTG_OVERRIDE;

	OBJ_METHODS (LinearParameter, RangeParameter)
};

class PeakParameter : public Steinberg::Vst::Parameter
{
public:
	PeakParameter (int32 flags, ParamID id, const TChar* title);

	void toString (ParamValue valueNormalized, String128 string) const SMTG_OVERRIDE;
	bool fromString (const TChar*, ParamValue&) const SMTG_OVERRIDE { return false; }

	OBJ_METHODS (PeakParameter, Parameter)
};

} // namespace Rave2RAV3
