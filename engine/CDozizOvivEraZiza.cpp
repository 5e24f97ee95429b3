/*
 * Builds the engine's control list from the static control and meter tables. Each record is bound
 * to the member it drives and given its factory preset values. It then sets the host options,
 * button names and preset names. Also here: two block paths that copy input to output unchanged,
 * GUI message handling passed to the base class, and the mapping of cabinet and microphone
 * selectors to a cabinet program number.
 */
#include "engine/CDozizOvivEraZiza.h"

#include "dsp/CabinetBankLayout.h"

#include <algorithm>
#include <cmath>

namespace Ferrowind::Engine {

using namespace Ferrowind::Dsp;

namespace {
constexpr const char* kPlaceholderEnumList = "SEL1,SEL2,SEL3";
} // namespace

// Searches the knob preset columns first, then the selector columns. A control in neither table
// keeps fDefault in every slot. nSlot must be below kFactoryPresetCount.
double CDozizOvivEraZiza::presetValue (uint32_t uId, int nSlot, float fDefault) const
{
	for (int i = 0; i < kKnobColumns; ++i)
	{
		if (s_KnobPresetIds[i] == uId)
			return s_KnobPresets[nSlot][i];
	}
	for (int i = 0; i < kSelectorColumns; ++i)
	{
		if (s_SelectorPresetIds[i] == uId)
			return s_SelectorPresets[nSlot][i];
	}
	return fDefault;
}

bool CDozizOvivEraZiza::buildControls ()
{
	// The constructor already calls this. Returning early stops a second call from appending every
	// record again.
	if (m_Controls.count () > 0)
		return true;

	// Positions run on from the user controls into the meters, so the first meter's nIndex is 51.
	int32_t nPosition = 0;
	for (const ControlRow& row : s_ControlRows)
	{
		CEngineControl control;
		control.uKind = kControlKindUser;
		control.uId = row.uId;
		control.fMin = row.fMin;
		control.fMax = row.fMax;
		control.uDataType = row.uDataType;
		// The data type picks which of the row's member pointers is used. The member is set to its
		// default here, so the variable and the record agree before the host reads either. For int
		// controls the default is truncated toward zero: 2.7 becomes 2.
		switch (row.uDataType)
		{
			case kDataTypeInt:
				this->*row.pInt = int (row.fDefault);
				control.pIntVar = &(this->*row.pInt);
				control.fDefInt = row.fDefault;
				break;
			case kDataTypeUnsigned:
				this->*row.pUnsigned = uint32_t (row.fDefault);
				control.pUnsignedVar = &(this->*row.pUnsigned);
				control.fDefUnsigned = row.fDefault;
				break;
			default:
				this->*row.pFloat = row.fDefault;
				control.pFloatVar = &(this->*row.pFloat);
				control.fDefFloat = row.fDefault;
				break;
		}
		control.bSmooth = false;
		control.fSmoothTimeMs = 100.0f;
		control.uPrecision = 2;
		control.bVoltOctaveTaper = row.bVoltOctaveTaper;
		control.pszName = row.pszName;
		control.pszUnits = row.pszUnits;
		control.pszVariable = row.pszVariable;
		// Only unsigned (selector) controls carry their own enum list; every other record gets the
		// placeholder.
		control.pszEnumList =
		    row.uDataType == kDataTypeUnsigned ? row.pszEnumList : kPlaceholderEnumList;
		control.nIndex = nPosition++;
		for (int k = 0; k < kFactoryPresetCount; ++k)
			control.dPreset[k] = presetValue (row.uId, k, row.fDefault);
		m_Controls.append (control);
	}

	for (const MeterRow& row : s_MeterRows)
	{
		CEngineControl control;
		control.uKind = kControlKindMeter;
		control.uId = row.uId;
		control.uDataType = kDataTypeNone;
		this->*row.pMeter = 0.0f;
		control.pMeterVar = &(this->*row.pMeter);
		control.pszName = row.pszName;
		control.pszMeterVariable = row.pszMeterVariable;
		control.pszEnumList = kPlaceholderEnumList;
		control.uMeterMode = 2;
		control.bMeterLog = true;
		control.fMeterAttackMs = 10.0f;
		control.fMeterReleaseMs = 200.0f;
		control.uPrecision = 2;
		control.nIndex = nPosition++;
		m_Controls.append (control);
	}

	m_bHasEditor = true;
	m_nOptions[kOptionKnobMode] = 2; // linear
	m_nOptions[kOptionAuxInput] = 0;
	m_nOptions[kOptionUpdateQueues] = 0;
	m_nOptions[kOptionQueueGranularity] = 0;
	m_nOptions[kOptionInfiniteTail] = 0;
	m_fOptions[kOptionLatency] = 0.0f;
	m_fOptions[kOptionTailMs] = 500.0f;
	m_pszButtonName[0] = "B1";
	m_pszButtonName[1] = "B2";
	m_pszButtonName[2] = "B3";
	for (int k = 0; k < kPresetSlots; ++k)
		m_pszPresetName[k] = k < kFactoryPresetCount ? s_PresetNames[k] : "";

	finishControls ();
	return true;
}

bool CDozizOvivEraZiza::processInterleaved (const float* pIn, float* pOut, uint32_t uInChannels,
                                            uint32_t uOutChannels, uint32_t uFrames)
{
	if (!pIn || !pOut)
		return true;
	// Frame by frame, so that differing channel counts stay aligned.
	const uint32_t uChannels = std::min (uInChannels, uOutChannels);
	// With one input and two output channels, only channel 0 is copied, from pIn[f] to pOut[f*2].
	// The second output channel is left as the caller gave it.
	for (uint32_t f = 0; f < uFrames; ++f)
	{
		for (uint32_t ch = 0; ch < uChannels; ++ch)
			pOut[f * uOutChannels + ch] = pIn[f * uInChannels + ch];
	}
	return true;
}

bool CDozizOvivEraZiza::processBuffers (float** ppIn, float** ppOut, uint32_t uChannels,
                                        int32_t nFrames)
{
	// At most the first two channels are copied; any further output buffers are left untouched.
	if (!ppIn || !ppOut || nFrames <= 0 || uChannels == 0)
		return true;
	const size_t nCount = size_t (nFrames);
	if (ppIn[0] && ppOut[0])
		std::copy (ppIn[0], ppIn[0] + nCount, ppOut[0]);
	if (uChannels >= 2 && ppIn[1] && ppOut[1])
		std::copy (ppIn[1], ppIn[1] + nCount, ppOut[1]);
	return true;
}

void* CDozizOvivEraZiza::guiMessage (GuiMessageRecord* pRecord)
{
	return CPlugIn::guiMessage (pRecord);
}

int CDozizOvivEraZiza::cabinetProgram () const
{
	// Values up to 7 are used directly as the program, so 5 gives 5. Larger values pick a recorded
	// cabinet, offset by kBasicPrograms, combined with the microphone, environment, distance,
	// position and session selectors.
	if (m_nCab <= 7)
		return int (m_nCab);
	namespace Bank = Ferrowind::CabinetBank;
	return Bank::recordedProgram (int (m_uMicrophone), int (m_uMicEnvironment),
	                              int (m_uMicDistance), int (m_uMicPosition),
	                              int (m_nCab) - Bank::kBasicPrograms, int (m_uSession));
}

} // namespace Ferrowind::Engine
