/*
 * Turns normalized or cooked host values into values stored in each control's bound variable,
 * either at once or through a one-pole smoother, and calls controlChanged on each write that takes
 * effect. finishControls must run once the controls are in m_Controls: it builds the position
 * array m_ppControls and the exchange table, each with two extra slots for the joystick axes.
 * prepare then seeds the smoothers at the current sample rate, and smoothControls steps them,
 * skipping all work while m_bSmoothersAtRest holds. The joystick axes become four corner weights
 * and two mix values through computeJoystickMix, and most other hooks here just report success.
 */
#include "engine/CPlugIn.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <numbers>

namespace Ferrowind::Engine {

namespace {

constexpr double kIntLimit = 2147483647.0;
constexpr double kUnsignedLimit = 4294967295.0;

// Cooked values stay inside the control's range: the engine indexes tables with the
// unsigned ones, and an out-of-range float-to-integer conversion is undefined.
float clampToRange (const CEngineControl& control, float fValue)
{
	const float fLow = std::min (control.fMin, control.fMax);
	const float fHigh = std::max (control.fMin, control.fMax);
	return std::clamp (fValue, fLow, fHigh);
}

int toInt (double dValue)
{
	// The lower bound -kIntLimit - 1.0 is the smallest int and is exact in double, so the cast
	// never leaves int's range; e.g. 3e9 becomes 2147483647.
	return static_cast<int> (std::clamp (dValue, -kIntLimit - 1.0, kIntLimit));
}

uint32_t toUnsigned (double dValue)
{
	// Negative values become 0 and larger ones saturate, e.g. -2.0 gives 0.
	return static_cast<uint32_t> (std::clamp (dValue, 0.0, kUnsignedLimit));
}

// Round half up; the half is added in double so that c just below .5 never rounds up.
double roundHalfUp (float fValue) { return std::floor (double (fValue) + 0.5); }

// The unused parameter only picks the overload matching the variable's type. The next output is
// target * b + state * a, a one-pole low-pass with b = 1 - a; e.g. a = 0.9, state 0 and target 1
// give 0.1, then 0.19.
float nextSmootherValue (const CEngineControl& control, float)
{
	return control.fSmoothTarget * control.fSmoothB + control.fSmoothState * control.fSmoothA;
}

double nextSmootherValue (const CEngineControl& control, double)
{
	return double (control.fSmoothTarget) * control.dSmoothB +
	       control.dSmoothState * control.dSmoothA;
}

// One smoothing step in single precision; true when the output moved.
bool stepSmoother (CEngineControl& control, float& fOutput)
{
	const float y = nextSmootherValue (control, fOutput);
	control.fSmoothState = y;
	if (y != control.fSmoothLast)
	{
		control.fSmoothLast = y;
		fOutput = y;
		return true;
	}
	// Once the output repeats, the smoother has settled as far as float arithmetic allows, so the
	// variable is snapped to the exact target and no notification is asked for.
	fOutput = control.fSmoothTarget;
	return false;
}

bool stepSmoother (CEngineControl& control, double& dOutput)
{
	const double y = nextSmootherValue (control, dOutput);
	control.dSmoothState = y;
	if (y != control.dSmoothLast)
	{
		control.dSmoothLast = y;
		dOutput = y;
		return true;
	}
	dOutput = control.fSmoothTarget;
	return false;
}

template <typename T>
bool sameBits (T a, T b)
{
	// A bitwise comparison tells -0 from +0 and finds two equal NaN patterns equal, which == would
	// not.
	return std::memcmp (&a, &b, sizeof (T)) == 0;
}

// True when a step would change nothing: the state is its own next value, the output has not
// moved since the last step, and the variable holds the target the step would write.
bool smootherAtRest (const CEngineControl& control, float fOutput)
{
	const float y = nextSmootherValue (control, fOutput);
	return sameBits (y, control.fSmoothState) && y == control.fSmoothLast &&
	       sameBits (fOutput, control.fSmoothTarget);
}

bool smootherAtRest (const CEngineControl& control, double dOutput)
{
	const double y = nextSmootherValue (control, dOutput);
	return sameBits (y, control.dSmoothState) && y == control.dSmoothLast &&
	       sameBits (dOutput, double (control.fSmoothTarget));
}
} // namespace

CPlugIn::CPlugIn ()
{
	// These names and controllers hold until finishControls sets them again along with the axes'
	// ids and indices.
	m_JoystickX.pszName = "MIDI JS X";
	m_JoystickX.uMidiController = 16;
	m_JoystickY.pszName = "MIDI JS Y";
	m_JoystickY.uMidiController = 17;
	for (CEngineControl* pAxis : {&m_JoystickX, &m_JoystickY})
	{
		pAxis->uId = 0;
		pAxis->uMidiStatus = 176;
		pAxis->bMidiLearn = false;
	}
}

CPlugIn::~CPlugIn ()
{
	// Counting down with i-- > 0 lets the unsigned index stop after position 0 without wrapping.
	for (uint32_t i = m_Controls.count (); i-- > 0;)
	{
		if (CEngineControl* pControl = m_Controls.get (i))
			m_Controls.remove (*pControl);
	}
	m_ppControls.reset ();
	m_pExchange.reset ();
	m_Controls.clear ();
}

bool CPlugIn::prepare ()
{
	m_bSmoothersAtRest = false;
	if (m_ppControls)
	{
		for (uint32_t i = 0; i < m_nControlCount; ++i)
		{
			CEngineControl* pControl = m_ppControls[i];
			if (!pControl || !pControl->bSmooth)
				continue;
			// Activation starts every smoother at rest, at the value last written to it: a
			// value set before (a state loaded while inactive) is not lost.
			bool bMoved = false;
			if (pControl->uDataType == kDataTypeFloat && pControl->pFloatVar)
			{
				float& v = *pControl->pFloatVar;
				// bMoved is true only when a setter left a pending target that differs from the
				// variable: the variable then takes the target at once, and the id is reported
				// after seeding. For example, a variable at 0.2 with target 0.5 becomes 0.5 and is
				// notified.
				bMoved = pControl->bSmoothPending && v != pControl->fSmoothTarget;
				if (pControl->bSmoothPending)
					v = pControl->fSmoothTarget;
				prepareSmoother (*pControl, v, m_nSampleRate);
			}
			else if (pControl->uDataType == kDataTypeDouble && pControl->pDoubleVar)
			{
				double& v = *pControl->pDoubleVar;
				bMoved = pControl->bSmoothPending && v != double (pControl->fSmoothTarget);
				if (pControl->bSmoothPending)
					v = pControl->fSmoothTarget;
				// A double variable's smoother is seeded through float, so its state starts at the
				// float-rounded value.
				prepareSmoother (*pControl, float (v), m_nSampleRate);
			}
			pControl->bSmoothPending = false;
			if (bMoved)
				controlChanged (pControl->uId);
		}
	}
	for (CEngineControl* pAxis : {&m_JoystickX, &m_JoystickY})
	{
		if (pAxis->bSmooth)
			prepareSmoother (*pAxis, pAxis->fAxisValue, m_nSampleRate);
	}
	return true;
}

void CPlugIn::prepareSmoother (CEngineControl& control, float fValue, int nSampleRate)
{
	// fPeriod is the smoothing time in samples: 48000 Hz and 100 ms give 4800, so a =
	// exp(-2π/4800) ≈ 0.99869 and b ≈ 0.00131.
	const float fPeriod = float (nSampleRate) * control.fSmoothTimeMs * 0.001f;
	// A zero time constant or sample rate means no smoothing rather than a division by zero.
	const float a = fPeriod > 0.0f ? std::exp (-2.0f * std::numbers::pi_v<float> / fPeriod) : 0.0f;
	const float b = 1.0f - a;
	control.fSmoothA = a;
	control.fSmoothB = b;
	control.dSmoothA = a;
	control.dSmoothB = b;
	// State, last output and target all start at the current value, so the smoother begins at rest
	// with nothing to glide toward.
	control.fSmoothState = control.fSmoothLast = fValue;
	control.dSmoothState = control.dSmoothLast = fValue;
	control.fSmoothTarget = fValue;
}

// These hooks do nothing here and report success; queryLinkedControls alone reports false.
bool CPlugIn::processFrame (const float*, float*, uint32_t, uint32_t) { return true; }
bool CPlugIn::controlChanged (uint32_t) { return true; }
bool CPlugIn::setUp () { return true; }
bool CPlugIn::joystickChanged (float, float, float, float, float, float) { return true; }
bool CPlugIn::processInterleaved (const float*, float*, uint32_t, uint32_t, uint32_t)
{
	return true;
}
bool CPlugIn::processBuffers (float**, float**, uint32_t, int32_t) { return true; }
bool CPlugIn::noteOn (uint32_t, uint32_t, uint32_t) { return true; }
bool CPlugIn::noteOff (uint32_t, uint32_t, uint32_t, bool) { return true; }
bool CPlugIn::modWheel (uint32_t, uint32_t) { return true; }
bool CPlugIn::pitchBend (uint32_t, int, float) { return true; }
bool CPlugIn::midiClock () { return true; }
bool CPlugIn::midiMessage (uint8_t, uint8_t, uint8_t, uint8_t) { return true; }
bool CPlugIn::buildControls () { return true; }

bool CPlugIn::hostExchange (uint32_t uType, HostExchangeMessage* pMessage)
{
	if (!pMessage)
		return true;

	// The table holds one entry per control plus the two axes, and both exchanges below ignore a
	// message whose count differs.
	const uint32_t uEntries = m_nControlCount + 2;
	switch (uType)
	{
		case kExchangeHostTime:
			if (pMessage->pHostInfo)
				m_HostInfo = *pMessage->pHostInfo;
			break;

		case kExchangeCollectMeters:
			if (!m_pExchange || !m_ppControls || pMessage->uCount != uEntries)
				break;
			for (uint32_t i = 0; i < m_nControlCount; ++i)
			{
				const CEngineControl* pControl = m_ppControls[i];
				// A control without an index (-1) or with one past the table is skipped rather
				// than written out of bounds.
				if (!pControl || pControl->nIndex < 0 || uint32_t (pControl->nIndex) >= uEntries)
					continue;
				ControlExchangeEntry& entry = m_pExchange[pControl->nIndex];
				// Every indexed control's entry is cleared and only meters with a bound variable
				// are marked changed, so the host finds meter readings alone flagged new.
				entry.bChanged = false;
				if (pControl->uKind == kControlKindMeter && pControl->pMeterVar)
				{
					entry.fValue = *pControl->pMeterVar;
					entry.bChanged = true;
				}
			}
			if (pMessage->ppExchange)
				*pMessage->ppExchange = m_pExchange.get ();
			break;

		case kExchangeApplyBatch:
		{
			m_bSmoothersAtRest = false;
			if (!pMessage->pEntries || !pMessage->pHostInfo || !m_ppControls ||
			    pMessage->uCount != uEntries)
				break;
			m_HostInfo = *pMessage->pHostInfo;
			const ControlExchangeEntry* pEntries = pMessage->pEntries;
			const bool bImmediate = pMessage->bImmediate;
			for (uint32_t i = 0; i < m_nControlCount; ++i)
			{
				// Entries are matched to controls by position i, not by the controls' nIndex.
				if (pEntries[i].bChanged && m_ppControls[i])
					storeNormalized (*m_ppControls[i], pEntries[i].fValue, bImmediate);
			}
			const ControlExchangeEntry& x = pEntries[m_nControlCount];
			const ControlExchangeEntry& y = pEntries[m_nControlCount + 1];
			// The two axis entries follow the controls, and a change in either rewrites both axes.
			// Each axis value goes to its smoother target when that axis smooths and the batch is
			// not immediate, otherwise straight to the axis; whether the mix is sent here depends
			// on the X axis alone.
			if (x.bChanged || y.bChanged)
			{
				m_JoystickX.bAxisRotated = x.bAxisRotated;
				m_JoystickY.bAxisRotated = x.bAxisRotated;
				(m_JoystickX.bSmooth && !bImmediate ? m_JoystickX.fSmoothTarget
				                                    : m_JoystickX.fAxisValue) = x.fAxisValue;
				(m_JoystickY.bSmooth && !bImmediate ? m_JoystickY.fSmoothTarget
				                                    : m_JoystickY.fAxisValue) = y.fAxisValue;
				if (!(m_JoystickX.bSmooth && !bImmediate))
					sendJoystickMix ();
			}
			break;
		}

		default: break;
	}
	return true;
}

bool CPlugIn::queryLinkedControls (uint32_t, float, LinkedControlList&, bool) { return false; }

bool CPlugIn::releaseLinkedControls (LinkedControlList& list)
{
	list.clear ();
	return true;
}

void* CPlugIn::guiMessage (GuiMessageRecord*) { return nullptr; }
bool CPlugIn::processAuxInput (AuxInputInfo*) { return true; }
bool CPlugIn::reserved () { return true; }

CEngineControl* CPlugIn::controlAt (uint32_t uPosition) const
{
	if (!m_ppControls || uPosition >= m_nControlCount)
		return nullptr;
	return m_ppControls[uPosition];
}

void CPlugIn::setControlNormalized (uint32_t uPosition, float fNormalized, bool bImmediate)
{
	if (CEngineControl* pControl = controlAt (uPosition))
		storeNormalized (*pControl, fNormalized, bImmediate);
}

void CPlugIn::storeNormalized (CEngineControl& control, float fNormalized, bool bImmediate)
{
	// storedValue gives NaN only for NaN input, which is dropped with no write and no
	// notification.
	const float v = storedValue (control, fNormalized, true);
	if (!std::isnan (v))
		storeCooked (control, v, control.bSmooth && !bImmediate);
}

void CPlugIn::setControlCooked (uint32_t uPosition, float fCooked)
{
	CEngineControl* pControl = controlAt (uPosition);
	if (!pControl)
		return;
	const float v = storedValue (*pControl, fCooked, false);
	if (!std::isnan (v))
		storeCooked (*pControl, v, pControl->bSmooth);
}

// Normalized values round int controls half up; cooked values truncate them. Unsigned controls
// round either way.
float CPlugIn::storedValue (const CEngineControl& control, float fValue, bool bNormalized)
{
	// Normalized input maps linearly onto fMin..fMax, e.g. 0.25 on 0..8 gives 2; the clamp then
	// makes values outside 0..1 saturate.
	float c = bNormalized ? (control.fMax - control.fMin) * fValue + control.fMin : fValue;
	if (std::isnan (c))
		return c;
	c = clampToRange (control, c);
	switch (control.uDataType)
	{
		// Example: a normalized value landing on 2.5 rounds to 3 and -2.5 rounds to -2, while a
		// cooked 2.9 truncates to 2.
		case kDataTypeInt: return float (toInt (bNormalized ? roundHalfUp (c) : std::trunc (c)));
		case kDataTypeUnsigned: return float (toUnsigned (roundHalfUp (c)));
		default: return c;
	}
}

// Unsigned controls notify only when the index changes; every other write notifies.
void CPlugIn::storeCooked (CEngineControl& control, float v, bool bToSmoother)
{
	m_bSmoothersAtRest = false;
	switch (control.uDataType)
	{
		case kDataTypeInt:
			if (!control.pIntVar)
				return;
			*control.pIntVar = int (v);
			break;
		case kDataTypeFloat:
			if (!control.pFloatVar)
				return;
			(bToSmoother ? control.fSmoothTarget : *control.pFloatVar) = v;
			control.bSmoothPending = bToSmoother;
			break;
		case kDataTypeDouble:
			if (!control.pDoubleVar)
				return;
			if (bToSmoother)
				control.fSmoothTarget = v;
			else
				*control.pDoubleVar = v;
			control.bSmoothPending = bToSmoother;
			break;
		case kDataTypeUnsigned:
		{
			if (!control.pUnsignedVar)
				return;
			const auto u = uint32_t (v);
			if (*control.pUnsignedVar == u)
				return;
			*control.pUnsignedVar = u;
			break;
		}
		default: return;
	}
	controlChanged (control.uId);
}

float CPlugIn::getControlValue (uint32_t uPosition) const
{
	const CEngineControl* pControl = controlAt (uPosition);
	if (!pControl)
		return 0.0f;
	switch (pControl->uDataType)
	{
		case kDataTypeInt: return pControl->pIntVar ? float (*pControl->pIntVar) : 0.0f;
		case kDataTypeFloat: return pControl->pFloatVar ? *pControl->pFloatVar : 0.0f;
		case kDataTypeDouble: return pControl->pDoubleVar ? float (*pControl->pDoubleVar) : 0.0f;
		case kDataTypeUnsigned:
			return pControl->pUnsignedVar ? float (*pControl->pUnsignedVar) : 0.0f;
		default: return 0.0f;
	}
}

float CPlugIn::getControlTarget (uint32_t uPosition) const
{
	const CEngineControl* pControl = controlAt (uPosition);
	// Once a setter has left a pending target on a smoothed float or double control, that target
	// is reported rather than the value the smoother has reached.
	if (pControl && pControl->bSmooth && pControl->bSmoothPending &&
	    (pControl->uDataType == kDataTypeFloat || pControl->uDataType == kDataTypeDouble))
		return pControl->fSmoothTarget;
	return getControlValue (uPosition);
}

void CPlugIn::setJoystickX (float fX, bool bRotated)
{
	if (!std::isfinite (fX))
		return;
	m_bSmoothersAtRest = false;
	(m_JoystickX.bSmooth ? m_JoystickX.fSmoothTarget : m_JoystickX.fAxisValue) = fX;
	m_JoystickX.bAxisRotated = bRotated;
	// A smoothing X axis sends the mix from smoothControls.
	if (!m_JoystickX.bSmooth)
		sendJoystickMix ();
}

void CPlugIn::setJoystickY (float fY, bool bRotated)
{
	if (!std::isfinite (fY))
		return;
	m_bSmoothersAtRest = false;
	(m_JoystickY.bSmooth ? m_JoystickY.fSmoothTarget : m_JoystickY.fAxisValue) = fY;
	m_JoystickY.bAxisRotated = bRotated;
	// The Y setter tests the X axis's smoothing, because smoothControls sends the mix only when
	// the X axis smooths.
	if (!m_JoystickX.bSmooth)
		sendJoystickMix ();
}

void CPlugIn::getJoystickXY (float& fX, float& fY) const
{
	fX = m_JoystickX.fAxisValue;
	fY = m_JoystickY.fAxisValue;
}

void CPlugIn::sendJoystickMix ()
{
	const JoystickMix mix = computeJoystickMix (m_JoystickX.fAxisValue, m_JoystickY.fAxisValue,
	                                            m_JoystickX.bAxisRotated);
	joystickChanged (mix.fA, mix.fB, mix.fC, mix.fD, mix.fACMix, mix.fBDMix);
}

JoystickMix CPlugIn::computeJoystickMix (double x, double y, bool bRotated)
{
	const double k = kJoystickSqrt2;
	// Rotated mode uses the axes as they are for the two mix values; otherwise they come from the
	// axes' difference and sum, each divided by k twice.
	const double p = bRotated ? x : (x - y) / k / k;
	const double q = bRotated ? y : (x + y) / k / k;

	// In rotated mode u and w reduce to x + y and y - x. They are then scaled by 127, clamped to
	// -128..127 and shifted by 127, so 0 lands on 127; e.g. rotated x = 0.5, y = 0 gives u = 190.5
	// and w = 63.5.
	double u = bRotated ? (x * k + y * k) / k : x;
	double w = bRotated ? (y * k - x * k) / k : y;
	u = std::clamp (u * 127.0, -128.0, 127.0) + 127.0;
	w = std::clamp (w * 127.0, -128.0, 127.0) + 127.0;

	double a = 0.25;
	double b = 0.25;
	double c = 0.25;
	double d = 0.25;
	// At the centre each corner keeps 0.25. Elsewhere a is worked out while b, c and d are still
	// on a percent scale, and all four are clamped to 0..1; e.g. u = w = 254 gives b ≈ 100.02 → 1,
	// c ≈ 0.394 → 0.00394, d ≈ 0.00155, and a ≈ -0.004 → 0.
	if (u != 127.0 || w != 127.0)
	{
		b = u * w / 645.0;
		c = (255.0 - w) * u / 645.0;
		d = (255.0 - u) * (255.0 - w) / 645.0;
		a = (100.0 - b - c - d) / 100.0;
		b = std::clamp (b / 100.0, 0.0, 1.0);
		c = std::clamp (c / 100.0, 0.0, 1.0);
		d = std::clamp (d / 100.0, 0.0, 1.0);
		a = std::clamp (a, 0.0, 1.0);
	}

	JoystickMix mix;
	mix.fA = float (a);
	mix.fB = float (b);
	mix.fC = float (c);
	mix.fD = float (d);
	// Maps p and q from -1..1 onto 0..1, e.g. p = 0 gives 0.5.
	mix.fACMix = float ((p + 1.0) * 0.5);
	mix.fBDMix = float ((q + 1.0) * 0.5);
	return mix;
}

void CPlugIn::smoothControls ()
{
	// Runs every frame; once no smoother moves, the steps would change nothing until a setter
	// or prepare touches a control again.
	if (m_bSmoothersAtRest)
		return;
	// A control written from controlChanged below clears this again.
	m_bSmoothersAtRest = true;
	// Starting at false when the X axis smooths keeps smoothControls running every frame while the
	// joystick glides.
	bool bAtRest = !m_JoystickX.bSmooth;
	if (m_ppControls)
	{
		for (uint32_t i = 0; i < m_nControlCount; ++i)
		{
			CEngineControl* pControl = m_ppControls[i];
			if (!pControl || !pControl->bSmooth)
				continue;
			if (pControl->uDataType == kDataTypeFloat && pControl->pFloatVar)
			{
				if (stepSmoother (*pControl, *pControl->pFloatVar))
					controlChanged (pControl->uId);
				// A control counts as at rest only after a step has snapped its variable to the
				// target and a further step would leave the state unchanged.
				bAtRest = bAtRest && smootherAtRest (*pControl, *pControl->pFloatVar);
			}
			else if (pControl->uDataType == kDataTypeDouble && pControl->pDoubleVar)
			{
				if (stepSmoother (*pControl, *pControl->pDoubleVar))
					controlChanged (pControl->uId);
				bAtRest = bAtRest && smootherAtRest (*pControl, *pControl->pDoubleVar);
			}
		}
	}
	// Both must hold: no control written from controlChanged during the pass, and every smoother
	// found at rest.
	m_bSmoothersAtRest = m_bSmoothersAtRest && bAtRest;

	if (m_JoystickX.bSmooth)
	{
		stepSmoother (m_JoystickX, m_JoystickX.fAxisValue);
		// An axis without its own smoother keeps the value its setter stored.
		if (m_JoystickY.bSmooth)
			stepSmoother (m_JoystickY, m_JoystickY.fAxisValue);
		sendJoystickMix ();
	}
}

void CPlugIn::finishControls ()
{
	m_bSmoothersAtRest = false;
	const uint32_t uCount = m_Controls.count ();

	m_JoystickX.pszName = "MIDI JS X";
	m_JoystickX.uId = Ferrowind::ParamId::kJoystickX;
	m_JoystickX.uMidiController = 16;
	m_JoystickY.pszName = "MIDI JS Y";
	m_JoystickY.uId = Ferrowind::ParamId::kJoystickY;
	m_JoystickY.uMidiController = 17;
	// The axes take the two positions after the last control, matching the two extra slots
	// allocated below.
	int32_t nIndex = int32_t (uCount);
	for (CEngineControl* pAxis : {&m_JoystickX, &m_JoystickY})
	{
		pAxis->uMidiStatus = 176;
		pAxis->bMidiLearn = false;
		pAxis->fAxisValue = 0.0f;
		pAxis->bAxisRotated = true;
		pAxis->nIndex = nIndex++;
		pAxis->bSmooth = false;
		pAxis->fSmoothTimeMs = 100.0f;
		std::fill (std::begin (pAxis->dPreset), std::end (pAxis->dPreset), 0.0);
	}

	m_nControlCount = uCount;
	// make_unique value-initialises both arrays, so the two extra pointer slots stay null and each
	// exchange entry starts cleared.
	m_ppControls = std::make_unique<CEngineControl*[]> (uCount + 2);
	m_pExchange = std::make_unique<ControlExchangeEntry[]> (uCount + 2);
	for (uint32_t i = 0; i < uCount; ++i)
	{
		CEngineControl* pControl = m_Controls.get (i);
		m_ppControls[i] = pControl;
		if (pControl)
		{
			// A null control leaves its entry in that cleared state, while each present control's
			// entry carries its position and id.
			m_pExchange[i].nIndex = int32_t (i);
			m_pExchange[i].uId = pControl->uId;
		}
	}
}

} // namespace Ferrowind::Engine
