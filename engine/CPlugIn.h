#pragma once

#include <cstdint>
#include <memory>

#include "engine/AuxInputInfo.h"
#include "engine/CControlList.h"
#include "engine/CEngineControl.h"
#include "engine/ControlExchangeEntry.h"
#include "engine/GuiMessageRecord.h"
#include "engine/HostExchangeMessage.h"
#include "engine/HostTimeInfo.h"
#include "engine/JoystickMix.h"
#include "engine/LinkedControlList.h"
#include "engine/ParameterIds.h"
#include "engine/PlugInOptions.h"

namespace Ferrowind::Engine {

// The engine interface the host layer drives: a control list, setters that write the bound
// variables and notify the engine, per-frame processing and the vector joystick.
// Operations run one at a time; the class takes no locks.
class CPlugIn
{
public:
	static constexpr int kOptionSlots = 64;
	static constexpr int kButtonCount = 3;
	static constexpr int kPresetSlots = CEngineControl::kPresetSlots;

	CPlugIn ();
	CPlugIn (const CPlugIn&) = delete;
	CPlugIn& operator= (const CPlugIn&) = delete;

	// Virtual operations, in slot order.
	virtual ~CPlugIn ();
	virtual bool prepare ();
	virtual bool processFrame (const float* pIn, float* pOut, uint32_t uInChannels,
	                           uint32_t uOutChannels);
	virtual bool controlChanged (uint32_t uId);
	virtual bool setUp ();
	virtual bool joystickChanged (float fA, float fB, float fC, float fD, float fACMix,
	                              float fBDMix);
	virtual bool processInterleaved (const float* pIn, float* pOut, uint32_t uInChannels,
	                                 uint32_t uOutChannels, uint32_t uFrames);
	virtual bool processBuffers (float** ppIn, float** ppOut, uint32_t uChannels, int32_t nFrames);
	virtual bool noteOn (uint32_t uChannel, uint32_t uNote, uint32_t uVelocity);
	virtual bool noteOff (uint32_t uChannel, uint32_t uNote, uint32_t uVelocity, bool bAllNotesOff);
	virtual bool modWheel (uint32_t uChannel, uint32_t uValue);
	virtual bool pitchBend (uint32_t uChannel, int nValue, float fNormalized);
	virtual bool midiClock ();
	virtual bool midiMessage (uint8_t uChannel, uint8_t uStatus, uint8_t uData1, uint8_t uData2);
	virtual bool buildControls ();
	virtual bool hostExchange (uint32_t uType, HostExchangeMessage* pMessage);
	virtual bool queryLinkedControls (uint32_t uId, float fValue, LinkedControlList& list,
	                                  bool bFlag);
	virtual bool releaseLinkedControls (LinkedControlList& list);
	virtual void* guiMessage (GuiMessageRecord* pRecord);
	virtual bool processAuxInput (AuxInputInfo* pAux);
	virtual bool reserved ();

	// Setters by list position; positions past the control count are ignored.
	void setControlNormalized (uint32_t uPosition, float fNormalized, bool bImmediate);
	void setControlCooked (uint32_t uPosition, float fCooked);
	float getControlValue (uint32_t uPosition) const;
	// The value last stored: for a smoothed control on its way, the target it moves to.
	float getControlTarget (uint32_t uPosition) const;

	void setJoystickX (float fX, bool bRotated);
	void setJoystickY (float fY, bool bRotated);
	void getJoystickXY (float& fX, float& fY) const;
	static JoystickMix computeJoystickMix (double dX, double dY, bool bRotated);
	// The value a setter stores for `fValue` (normalized or cooked), as getControlValue will
	// then answer it; NaN for a value the setters ignore.
	static float storedValue (const CEngineControl& control, float fValue, bool bNormalized);

	// One smoothing step for every smoothed control; engines call it at the start of processFrame.
	void smoothControls ();

	const char* m_pszPlugInName = "Name Not Set.";
	int m_nSampleRate = 44100;
	bool m_bOutputOnly = false;
	bool m_bWantAllMidi = false;
	bool m_bProcessBuffers = false;
	bool m_bHasEditor = false;
	int m_nOptions[kOptionSlots] = {};
	float m_fOptions[kOptionSlots] = {};
	const char* m_pszButtonName[kButtonCount] = {"B1", "B2", "B3"};
	const char* m_pszPresetName[kPresetSlots] = {};
	CEngineControl m_JoystickX;
	CEngineControl m_JoystickY;
	HostTimeInfo m_HostInfo;
	CControlList m_Controls;
	// The control at a position of m_Controls; without walking the list once the controls are
	// finished, as the audio thread needs it.
	CEngineControl* control (uint32_t uPosition) const
	{
		if (!m_ppControls)
			return m_Controls.get (uPosition);
		return uPosition < m_nControlCount ? m_ppControls[uPosition] : nullptr;
	}
	std::unique_ptr<CEngineControl*[]> m_ppControls;
	uint32_t m_nControlCount = 0;
	std::unique_ptr<ControlExchangeEntry[]> m_pExchange;

protected:
	// The end of every buildControls: final joystick axes, pointer and exchange arrays.
	void finishControls ();

private:
	CEngineControl* controlAt (uint32_t uPosition) const;
	void storeNormalized (CEngineControl& control, float fNormalized, bool bImmediate);
	void storeCooked (CEngineControl& control, float fStored, bool bToSmoother);
	void sendJoystickMix ();
	static void prepareSmoother (CEngineControl& control, float fValue, int nSampleRate);

	// No smoother would move: smoothControls has nothing to do until a control is written.
	bool m_bSmoothersAtRest = false;
};

} // namespace Ferrowind::Engine
