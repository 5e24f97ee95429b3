#pragma once

#include <cstddef>
#include <cstdint>

namespace Ferrowind::Engine {

class IParamUpdateQueue;

// Control kinds.
enum : uint32_t
{
	kControlKindUser = 100,
	kControlKindMeter = 103,
};

// Data types of the bound variable.
enum : uint32_t
{
	kDataTypeInt = 0,
	kDataTypeFloat = 1,
	kDataTypeDouble = 2,
	kDataTypeUnsigned = 3,
	kDataTypeNone = 4,
};

// One engine control: the variable it binds, its range, texts, tapers, meter settings and
// preset values. A copy gets its own text buffers and a cleared smoother.
class CEngineControl
{
public:
	static constexpr size_t kTextSize = 1024; // 1,023 characters plus the terminator
	static constexpr int kPresetSlots = 16;

	CEngineControl ();
	CEngineControl (const CEngineControl& other);
	CEngineControl& operator= (const CEngineControl& other);
	~CEngineControl () = default;

	uint32_t uKind = 0;
	uint32_t uId = 0;
	uint32_t uMeterMode = 2;
	float fMin = 0.0f;
	float fMax = 0.0f;
	uint32_t uDataType = kDataTypeNone;
	float fDefInt = 0.0f;
	float fDefFloat = 0.0f;
	float fDefDouble = 0.0f;
	float fDefUnsigned = 0.0f;
	float fSmoothTarget = 0.0f;

	// Smoother, single precision: pole, gain (1 - pole), state, last output.
	float fSmoothA = 0.0f;
	float fSmoothB = 0.0f;
	float fSmoothState = 0.0f;
	float fSmoothLast = 0.0f;
	// The same in double precision.
	double dSmoothA = 0.0;
	double dSmoothB = 0.0;
	double dSmoothState = 0.0;
	double dSmoothLast = 0.0;

	float fSmoothTimeMs = 100.0f;
	bool bSmooth = false;
	// A setter wrote fSmoothTarget since the last prepare: the value stored is the target.
	bool bSmoothPending = false;
	float fAxisValue = 0.0f;
	bool bAxisRotated = false;

	int* pIntVar = nullptr;
	float* pFloatVar = nullptr;
	double* pDoubleVar = nullptr;
	uint32_t* pUnsignedVar = nullptr;
	float* pMeterVar = nullptr;

	const char* pszName;
	const char* pszUnits;
	const char* pszVariable;
	const char* pszEnumList;
	const char* pszMeterVariable;

	char szName[kTextSize] = {};
	char szUnits[kTextSize] = {};
	char szVariable[kTextSize] = {};
	char szMeterVariable[kTextSize] = {};
	char szEnumList[kTextSize] = {};

	bool bMeterLog = false;
	bool bLogTaper = false;
	bool bVoltOctaveTaper = false;
	float fMeterAttackMs = 10.0f;
	float fMeterReleaseMs = 500.0f;
	bool bMidiLearn = false;
	uint32_t uMidiStatus = 176;
	uint32_t uMidiController = 3;
	int32_t nIndex = -1;
	uint32_t uPrecision = 0;
	IParamUpdateQueue* pUpdateQueue = nullptr;
	double dPreset[kPresetSlots] = {};

private:
	void copyFrom (const CEngineControl& other);
};

} // namespace Ferrowind::Engine
