#pragma once
// One effect instance: VST 3 audio processor and edit controller in one object. Turns the
// engine's control list into host parameters, drives the engine frame by frame, reports meters,
// and saves, restores and presets the engine's controls.

#include "host/EngineCommandQueue.h"
#include "host/IEditorSide.h"
#include "sdk/plugin/SingleComponentEffect.h"

#include "engine/CPlugIn.h"
#include "engine/HostTimeInfo.h"
#include "engine/ParameterIds.h"

#include "pluginterfaces/vst/ivstevents.h"
#include "pluginterfaces/vst/ivstmidicontrollers.h"
#include "pluginterfaces/vst/ivstunits.h"

#include <atomic>
#include <map>
#include <memory>
#include <vector>

namespace Rave2RAV3 {

namespace ParamId = Ferrowind::ParamId;

class CVSTMidiEventList;
class CVSTParamUpdateQueue;

using namespace Steinberg;
using namespace Steinberg::Vst;

class Processor : public SingleComponentEffect,
                  public IMidiMapping,
                  public VSTGUI::VST3EditorDelegate
{
public:
	using EngineFactory = CPlugIn* (*)();
	using EditorSideFactory = IEditorSide* (*)(Processor& processor);

	// The engine comes from `factory` (the amplifier by default, other engines in tests); the
	// window from `editorSide`, which the module supplies.
	explicit Processor (EngineFactory factory = nullptr, EditorSideFactory editorSide = nullptr);
	~Processor () override;

	// Set-up
	tresult PLUGIN_API initialize (FUnknown* context) SMTG_OVERRIDE;
	tresult PLUGIN_API terminate () SMTG_OVERRIDE;
	tresult PLUGIN_API setBusArrangements (SpeakerArrangement* inputs, int32 numIns,
	                                       SpeakerArrangement* outputs,
	                                       int32 numOuts) SMTG_OVERRIDE;
	tresult PLUGIN_API setupProcessing (ProcessSetup& setup) SMTG_OVERRIDE;
	tresult PLUGIN_API setActive (TBool state) SMTG_OVERRIDE;
	uint32 PLUGIN_API getLatencySamples () SMTG_OVERRIDE;
	uint32 PLUGIN_API getTailSamples () SMTG_OVERRIDE;
	tresult PLUGIN_API getMidiControllerAssignment (int32 busIndex, int16 channel,
	                                                CtrlNumber midiControllerNumber,
	                                                ParamID& id) SMTG_OVERRIDE;
	tresult PLUGIN_API setParamNormalized (ParamID id, ParamValue value) SMTG_OVERRIDE;

	// Audio path
	tresult PLUGIN_API process (ProcessData& data) SMTG_OVERRIDE;

	// State and presets
	tresult PLUGIN_API getState (IBStream* state) SMTG_OVERRIDE;
	tresult PLUGIN_API setState (IBStream* state) SMTG_OVERRIDE;
	tresult PLUGIN_API setComponentState (IBStream* state) SMTG_OVERRIDE;

	// Units and the factory-preset list
	int32 PLUGIN_API getUnitCount () SMTG_OVERRIDE;
	tresult PLUGIN_API getUnitInfo (int32 unitIndex, UnitInfo& info) SMTG_OVERRIDE;
	int32 PLUGIN_API getProgramListCount () SMTG_OVERRIDE;
	tresult PLUGIN_API getProgramListInfo (int32 listIndex, ProgramListInfo& info) SMTG_OVERRIDE;
	tresult PLUGIN_API getProgramName (ProgramListID listId, int32 programIndex,
	                                   String128 name) SMTG_OVERRIDE;
	tresult PLUGIN_API getProgramInfo (ProgramListID, int32, Steinberg::Vst::CString,
	                                   String128) SMTG_OVERRIDE;
	tresult PLUGIN_API hasProgramPitchNames (ProgramListID, int32) SMTG_OVERRIDE;
	tresult PLUGIN_API getProgramPitchName (ProgramListID, int32, int16, String128) SMTG_OVERRIDE;
	UnitID PLUGIN_API getSelectedUnit () SMTG_OVERRIDE { return m_nSelectedUnit; }
	tresult PLUGIN_API selectUnit (UnitID id) SMTG_OVERRIDE;
	tresult PLUGIN_API getUnitByBus (MediaType, BusDirection, int32, int32, UnitID&) SMTG_OVERRIDE;
	tresult PLUGIN_API setUnitProgramData (int32, int32, IBStream*) SMTG_OVERRIDE;

	// Editor
	IPlugView* PLUGIN_API createView (FIDString name) SMTG_OVERRIDE;
	tresult receiveText (const char8* text) SMTG_OVERRIDE;
	VSTGUI::CView* createCustomView (const char* name, const VSTGUI::UIAttributes& attributes,
	                                 const VSTGUI::IUIDescription* description,
	                                 VSTGUI::VST3Editor* editor) override;
	void didOpen (VSTGUI::VST3Editor* editor) override;
	void willClose (VSTGUI::VST3Editor* editor) override;
	VSTGUI::IController* createSubController (const char* name,
	                                          const VSTGUI::IUIDescription* description,
	                                          VSTGUI::VST3Editor* editor) override;

	CPlugIn* getPlugIn () const { return m_pPlugIn; }

	static FUnknown* createInstance (void*);

	OBJ_METHODS (Processor, SingleComponentEffect)
	tresult PLUGIN_API queryInterface (const TUID iid, void** obj) SMTG_OVERRIDE;
	REFCOUNT_METHODS (SingleComponentEffect)

protected:
	// Set-up helpers
	void createEngine (bool copyQueueOptions);
	void addControlParameters (uint32 count);
	void addExtraParameters ();
	void addUnitsAndPresets ();
	void prepareEngine (double sampleRate);
	void notifyLatencyIfChanged ();
	void publishLatency ();

	// Audio path helpers
	bool applyParameterChanges (ProcessData& data);
	void applyControlChange (ParamID id, ParamValue value);
	void dispatchMidiEvent (const Event& event);
	void writeMeters (ProcessData& data, bool silent);
	void applyPendingCommands ();
	void bypassBlock (ProcessData& data, int32 channels);
	void runFrames (ProcessData& data, int32 channels, HostTimeInfo& info,
	                HostExchangeMessage& message);
	void runWholeBuffers (ProcessData& data, int32 channels);
	bool auxiliaryBus (ProcessData& data, AudioBusBuffers*& bus);

	// Engine writes from the main thread: straight to the engine while inactive, else queued
	// for the audio thread.
	bool submitEngineWrites (const EngineCommand* commands, uint32 count);
	void applyEngineCommand (const EngineCommand& command);
	void refreshShadow (uint32 position);

	// State and presets
	void loadFactoryPreset (ParamValue normalized);
	void syncLinkedControls ();
	void setParamFromController (ParamID id, ParamValue normalized);
	uint32 chunkSize () const;

	EngineFactory m_pEngineFactory;
	std::unique_ptr<IEditorSide> m_pEditorSide;
	int32 m_nLatencySamples = 0;
	CPlugIn* m_pPlugIn = nullptr;
	std::atomic<bool> m_bBypass {false};
	std::vector<int32> m_MeterPositions;
	bool m_bHasAuxInput = false;
	CVSTParamUpdateQueue** m_ppParamQueues = nullptr;
	int32 m_nQueueGranularity = 0;
	bool m_bUseQueues = false;
	CVSTMidiEventList* m_pMidiEventList = nullptr;
	std::vector<IPtr<Unit>> m_Units;
	std::map<ProgramListID, IPtr<ProgramList>> m_ProgramLists;
	int32 m_nSelectedUnit = 0;

	// What the main thread knows of the engine while the audio thread owns it.
	uint32 m_uControlCount = 0;
	std::unique_ptr<std::atomic<float>[]> m_pShadow;
	std::atomic<float> m_fShadowJoystickX {0.0f};
	std::atomic<float> m_fShadowJoystickY {0.0f};
	EngineCommandQueue m_Commands;
	std::atomic<uint32> m_uEngineLatency {0}; // published by whichever thread owns the engine
	// Hosts may call the controller from more than one thread.
	std::atomic<uint32> m_uReportedLatency {0};  // what the host was last told
	std::atomic<uint32> m_uRequestedLatency {0}; // what a restart was last asked for
	ParamValue m_dLoadedPreset = 0;              // the "Factory Presets" entry last applied

	// Audio thread only: the queued writes of one block, the last per position.
	std::unique_ptr<EngineCommand[]> m_pPending;
	std::unique_ptr<bool[]> m_pPendingSet;

	// Bypass keeps the track aligned: input delayed by the reported latency.
	// Silence for an output-only engine on the whole-buffer path, sized by setupProcessing.
	std::vector<float> m_SilentInput;

	static constexpr uint32 kBypassDelaySize = 4096;
	std::unique_ptr<float[]> m_pBypassDelay[2];
	uint32 m_uBypassWrite = 0;
};

} // namespace Rave2RAV3
