/*
 * Gives each control copy semantics in which the five texts are copied into the copy's own fixed
 * buffers and its text pointers aim at those buffers, while the bound variable pointers and the
 * update queue are shared with the source. Copy construction first runs the default constructor,
 * which points each text pointer at its own buffer, and copyFrom then fills every field.
 */
#include "engine/CEngineControl.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace Ferrowind::Engine {

namespace {
// Copies at most kTextSize - 1 characters; a null source gives the empty text.
const char* copyText (char* pszBuffer, const char* pszSource)
{
	size_t nLength = 0;
	if (pszSource)
	{
		// strnlen caps the length at kTextSize - 1, so the terminator written below always fits;
		// memmove tolerates a source that overlaps the buffer.
		nLength = strnlen (pszSource, CEngineControl::kTextSize - 1);
		std::memmove (pszBuffer, pszSource, nLength);
	}
	pszBuffer[nLength] = '\0';
	return pszBuffer;
}
} // namespace

CEngineControl::CEngineControl ()
: pszName (szName), pszUnits (szUnits), pszVariable (szVariable), pszEnumList (szEnumList),
  pszMeterVariable (szMeterVariable)
{}

// Delegating to the default constructor aims the text pointers at this object's buffers before
// copyFrom writes into them.
CEngineControl::CEngineControl (const CEngineControl& other) : CEngineControl ()
{
	copyFrom (other);
}

CEngineControl& CEngineControl::operator= (const CEngineControl& other)
{
	if (this != &other)
		copyFrom (other);
	return *this;
}

void CEngineControl::copyFrom (const CEngineControl& other)
{
	uKind = other.uKind;
	uId = other.uId;
	uMeterMode = other.uMeterMode;
	fMin = other.fMin;
	fMax = other.fMax;
	uDataType = other.uDataType;
	fDefInt = other.fDefInt;
	fDefFloat = other.fDefFloat;
	fDefDouble = other.fDefDouble;
	fDefUnsigned = other.fDefUnsigned;
	fSmoothTarget = other.fSmoothTarget;

	// prepare() recomputes the smoother for the copy's own sample rate.
	fSmoothA = fSmoothB = fSmoothState = fSmoothLast = 0.0f;
	dSmoothA = dSmoothB = dSmoothState = dSmoothLast = 0.0;
	bSmoothPending = false;

	fSmoothTimeMs = other.fSmoothTimeMs;
	bSmooth = other.bSmooth;
	fAxisValue = other.fAxisValue;
	bAxisRotated = other.bAxisRotated;
	pIntVar = other.pIntVar;
	pFloatVar = other.pFloatVar;
	pDoubleVar = other.pDoubleVar;
	pUnsignedVar = other.pUnsignedVar;
	pMeterVar = other.pMeterVar;

	// Each text pointer is set back to the copy's own buffer, so the copy does not depend on where
	// the source's texts were stored, and a null source text becomes empty.
	pszName = copyText (szName, other.pszName);
	pszUnits = copyText (szUnits, other.pszUnits);
	pszVariable = copyText (szVariable, other.pszVariable);
	pszMeterVariable = copyText (szMeterVariable, other.pszMeterVariable);
	pszEnumList = copyText (szEnumList, other.pszEnumList);

	bMeterLog = other.bMeterLog;
	bLogTaper = other.bLogTaper;
	bVoltOctaveTaper = other.bVoltOctaveTaper;
	fMeterAttackMs = other.fMeterAttackMs;
	fMeterReleaseMs = other.fMeterReleaseMs;
	bMidiLearn = other.bMidiLearn;
	uMidiStatus = other.uMidiStatus;
	uMidiController = other.uMidiController;
	nIndex = other.nIndex;
	uPrecision = other.uPrecision;
	pUpdateQueue = other.pUpdateQueue;
	std::copy (std::begin (other.dPreset), std::end (other.dPreset), std::begin (dPreset));
}

} // namespace Ferrowind::Engine
