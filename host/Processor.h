#pragma once
// One effect instance: VST 3 audio processor and edit controller in one object. Turns the
// engine's control list into host parameters, drives the engine frame by frame, reports meters,
// and saves, restores and presets the engine's controls.

#include "host/EngineCommandMailbox.h"
#include "host/IEditorSide.h"
#include "sdk/plugin/SingleComponentEffect.h"

#include "engine/CPlugIn.h"
#include "engine/HostTimeInfo.h"
#include "engine/ParameterIds.h"

#include "pluginterfaces/vst/ivstevents.h"
#include "pluginterfaces/vst/ivstmidicontrollers.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"
#include "pluginterfaces/vst/ivstunits.h"

#include <atomic>
#include <map>
#include <memory>
#include <vector>

namespace Rave2RAV3 {

namespace ParamId = Ferrowind::ParamId;

class CVSTMidiEventList;
class CVSTParamUpdateQueue;

class Processor : public Steinberg::Vst::SingleComponentEffect,
                  public Steinberg::Vst::IMidiMapping,
                  public VSTGUI::VST3EditorDelegate
{
public:
	using EngineFactory = Ferrowind::Engine::CPlugIn* (*)();
	using EditorSideFactory = std::unique_ptr<IEditorSide> (*) (Processor& processor);

	// The engine comes from `factory` (the amplifier by default, other engines in tests); the
	// window from `editorSide`, which the module supplies.
	explicit Processor (EngineFactory factory = nullptr, EditorSideFactory editorSide = nullptr);
	~Processor () override;

	// Set-up
	Steinberg::tresult PLUGIN_API initialize (Steinberg::FUnknown* context) SMTG_OVERRIDE;
	Steinberg::tresult PLUGIN_API terminate () SMTG_OVERRIDE;
	Steinberg::tresult PLUGIN_API setBusArrangements (Steinberg::Vst::SpeakerArrangement* inputs,
	                                                  Steinberg::int32 numIns,
	                                                  Steinberg::Vst::SpeakerArrangement* outputs,
	                                                  Steinberg::int32 numOuts) SMTG_OVERRIDE;
	Steinberg::tresult PLUGIN_API setupProcessing (Steinberg::Vst::ProcessSetup& setup)
	    SMTG_OVERRIDE;
	Steinberg::tresult PLUGIN_API setActive (Steinberg::TBool state) SMTG_OVERRIDE;
	Steinberg::uint32 PLUGIN_API getLatencySamples () SMTG_OVERRIDE;
	Steinberg::uint32 PLUGIN_API getTailSamples () SMTG_OVERRIDE;
	Steinberg::tresult PLUGIN_API getMidiControllerAssignment (
	    Steinberg::int32 busIndex, Steinberg::int16 channel,
	    Steinberg::Vst::CtrlNumber midiControllerNumber, Steinberg::Vst::ParamID& id) SMTG_OVERRIDE;
	Steinberg::tresult PLUGIN_API
	setParamNormalized (Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value) SMTG_OVERRIDE;

	// Audio path
	Steinberg::tresult PLUGIN_API process (Steinberg::Vst::ProcessData& data) SMTG_OVERRIDE;

	// State and presets
	Steinberg::tresult PLUGIN_API getState (Steinberg::IBStream* state) SMTG_OVERRIDE;
	Steinberg::tresult PLUGIN_API setState (Steinberg::IBStream* state) SMTG_OVERRIDE;
	Steinberg::tresult PLUGIN_API setComponentState (Steinberg::IBStream* state) SMTG_OVERRIDE;

	// Units and the factory-preset list
	Steinberg::int32 PLUGIN_API getUnitCount () SMTG_OVERRIDE;
	Steinberg::tresult PLUGIN_API getUnitInfo (Steinberg::int32 unitIndex,
	                                           Steinberg::Vst::UnitInfo& info) SMTG_OVERRIDE;
	Steinberg::int32 PLUGIN_API getProgramListCount () SMTG_OVERRIDE;
	Steinberg::tresult PLUGIN_API getProgramListInfo (
	    Steinberg::int32 listIndex, Steinberg::Vst::ProgramListInfo& info) SMTG_OVERRIDE;
	Steinberg::tresult PLUGIN_API getProgramName (Steinberg::Vst::ProgramListID listId,
	                                              Steinberg::int32 programIndex,
	                                              Steinberg::Vst::String128 name) SMTG_OVERRIDE;
	Steinberg::tresult PLUGIN_API getProgramInfo (Steinberg::Vst::ProgramListID, Steinberg::int32,
	                                              Steinberg::Vst::CString,
	                                              Steinberg::Vst::String128) SMTG_OVERRIDE;
	Steinberg::tresult PLUGIN_API hasProgramPitchNames (Steinberg::Vst::ProgramListID,
	                                                    Steinberg::int32) SMTG_OVERRIDE;
	Steinberg::tresult PLUGIN_API getProgramPitchName (Steinberg::Vst::ProgramListID,
	                                                   Steinberg::int32, Steinberg::int16,
	                                                   Steinberg::Vst::String128) SMTG_OVERRIDE;
	Steinberg::Vst::UnitID PLUGIN_API getSelectedUnit () SMTG_OVERRIDE { return m_nSelectedUnit; }
	Steinberg::tresult PLUGIN_API selectUnit (Steinberg::Vst::UnitID id) SMTG_OVERRIDE;
	Steinberg::tresult PLUGIN_API getUnitByBus (Steinberg::Vst::MediaType,
	                                            Steinberg::Vst::BusDirection, Steinberg::int32,
	                                            Steinberg::int32,
	                                            Steinberg::Vst::UnitID&) SMTG_OVERRIDE;
	Steinberg::tresult PLUGIN_API setUnitProgramData (Steinberg::int32, Steinberg::int32,
	                                                  Steinberg::IBStream*) SMTG_OVERRIDE;

	// Editor
	Steinberg::IPlugView* PLUGIN_API createView (Steinberg::FIDString name) SMTG_OVERRIDE;
	Steinberg::tresult receiveText (const Steinberg::char8* text) SMTG_OVERRIDE;
	VSTGUI::CView* createCustomView (const char* name, const VSTGUI::UIAttributes& attributes,
	                                 const VSTGUI::IUIDescription* description,
	                                 VSTGUI::VST3Editor* editor) override;
	void didOpen (VSTGUI::VST3Editor* editor) override;
	void willClose (VSTGUI::VST3Editor* editor) override;
	VSTGUI::IController* createSubController (const char* name,
	                                          const VSTGUI::IUIDescription* description,
	                                          VSTGUI::VST3Editor* editor) override;

	Ferrowind::Engine::CPlugIn* getPlugIn () const { return m_pPlugIn.get (); }

	// The sound quality for live playing, a choice of the user's that every instance shares.
	Ferrowind::Engine::SoundQuality liveQuality () const { return m_eLiveQuality; }
	// Stores the choice in the user's settings and asks the host to set processing up again, when
	// it is read.
	bool chooseLiveQuality (Ferrowind::Engine::SoundQuality quality);

	static Steinberg::FUnknown* createInstance (void*);

	OBJ_METHODS (Processor, Steinberg::Vst::SingleComponentEffect)
	Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid,
	                                              void** obj) SMTG_OVERRIDE;
	REFCOUNT_METHODS (Steinberg::Vst::SingleComponentEffect)

protected:
	// Set-up helpers
	void createEngine (bool copyQueueOptions);
	void addControlParameters (Steinberg::uint32 count);
	void addExtraParameters ();
	void addUnitsAndPresets ();
	void prepareEngine (double sampleRate, Steinberg::int32 processMode);
	void notifyLatencyIfChanged ();
	void publishLatency ();

	// Audio path helpers
	bool applyParameterChanges (Steinberg::Vst::ProcessData& data);
	void flushAutomation ();
	void automate (Steinberg::int32 frame);
	void applyControlChange (Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value);
	void dispatchMidiEvent (const Steinberg::Vst::Event& event);
	void writeMeters (Steinberg::Vst::ProcessData& data, bool silent);
	void applyPendingCommands ();
	// The input, delayed as the engine delays it; `listen` lets the resting engine hear it.
	void bypassBlock (Steinberg::Vst::ProcessData& data, Steinberg::int32 channels, bool listen);
	void runFrames (Steinberg::Vst::ProcessData& data, Steinberg::int32 channels,
	                Ferrowind::Engine::HostTimeInfo& info,
	                Ferrowind::Engine::HostExchangeMessage& message, bool crossfade);
	void runWholeBuffers (Steinberg::Vst::ProcessData& data, Steinberg::int32 channels);
	bool auxiliaryBus (Steinberg::Vst::ProcessData& data, Steinberg::Vst::AudioBusBuffers*& bus);

	// Engine writes from the main thread: straight to the engine while inactive, else posted
	// for the audio thread.
	void submitEngineWrites (const EngineCommand* commands, Steinberg::uint32 count);
	void applyEngineCommand (const EngineCommand& command);
	// The value the engine stores for a command; false when it ignores the command.
	bool storedValue (const EngineCommand& command, float& value) const;
	// Shadow slots as the mailbox numbers them: controls, then the joystick's x and y.
	void storeShadow (Steinberg::uint32 slot, float value);
	void refreshShadow (Steinberg::uint32 slot);

	// Host values given to the controller while active, until the audio thread has them: slots
	// for the controls, the joystick's x and y, and bypass.
	static constexpr Steinberg::uint32 kNoSlot = 0xFFFFFFFF;
	Steinberg::uint32 hostSlotOf (Steinberg::Vst::ParamID id) const;
	void noteHostValue (Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value);
	void settleHostValue (Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value);
	void forgetHostValue (Steinberg::uint32 slot);

	// State and presets
	void loadFactoryPreset (Steinberg::Vst::ParamValue normalized);
	// The engine writes of factory preset `k`; when given, `shown` receives each control's
	// normalized value, `present` whether the preset sets it, and `pad` the joystick's x and y.
	Steinberg::uint32 presetCommands (Steinberg::int32 k, EngineCommand* commands,
	                                  Steinberg::Vst::ParamValue* shown, bool* present,
	                                  double* pad) const;
	// Audio thread: a preset chosen through the program-change parameter of a block.
	void applyPresetFromHost (Steinberg::Vst::ParamValue normalized);
	void syncLinkedControls ();
	void setParamFromController (Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue normalized);

	EngineFactory m_pEngineFactory;
	std::unique_ptr<IEditorSide> m_pEditorSide;
	std::unique_ptr<Ferrowind::Engine::CPlugIn> m_pPlugIn;
	std::atomic<bool> m_bBypass {false};
	std::vector<Steinberg::int32> m_MeterPositions;
	// Per meter position: the engine's meter variable and the block's peak of its magnitude.
	std::vector<const float*> m_MeterVars;
	std::vector<float> m_MeterPeaks;
	bool m_bHasAuxInput = false;
	std::unique_ptr<std::unique_ptr<CVSTParamUpdateQueue>[]> m_pParamQueues;
	Steinberg::int32 m_nQueueGranularity = 0;
	bool m_bUseQueues = false;
	std::unique_ptr<CVSTMidiEventList> m_pMidiEventList;
	std::vector<Steinberg::IPtr<Steinberg::Vst::Unit>> m_Units;
	std::map<Steinberg::Vst::ProgramListID, Steinberg::IPtr<Steinberg::Vst::ProgramList>>
	    m_ProgramLists;
	Steinberg::int32 m_nSelectedUnit = 0;

	// What the main thread knows of the engine while the audio thread owns it. Written by the
	// audio thread alone while active, so they hold what the engine stored last; a state saved
	// meanwhile adds what is posted and not yet taken.
	Steinberg::uint32 m_uControlCount = 0;
	std::unique_ptr<std::atomic<float>[]> m_pShadow;
	std::atomic<float> m_fShadowJoystickX {0.0f};
	std::atomic<float> m_fShadowJoystickY {0.0f};
	std::unique_ptr<EngineCommandMailbox> m_pMailbox;
	// Host values (NaN: none) and the block during which each was given. A value stays until a
	// block brings the same value, or brings another one at least a block after it was given.
	std::unique_ptr<std::atomic<double>[]> m_pHostSet;
	std::unique_ptr<std::atomic<Steinberg::uint32>[]> m_pHostSetBlock;
	std::atomic<Steinberg::uint32> m_uBlock {0};
	// The "Factory Presets" parameter, whose value-to-entry mapping the audio thread reads too.
	Steinberg::Vst::Parameter* m_pPresetsParameter = nullptr;
	// The entry the main thread last posted while active and the audio thread has not yet seen
	// through the program-change parameter; -1 for none.
	std::atomic<Steinberg::int32> m_nPostedPreset {-1};
	// Published by whichever thread owns the engine.
	std::atomic<Steinberg::uint32> m_uEngineLatency {0};
	// What the host last read (high half) and the latency a restart was last asked for since
	// that read (low half), kept in one word: hosts may read and be told from different threads.
	std::atomic<Steinberg::uint64> m_uLatencyBook {0};
	Steinberg::Vst::ParamValue m_dLoadedPreset = 0; // the "Factory Presets" entry last applied
	// As read at the last processing set-up.
	Ferrowind::Engine::SoundQuality m_eLiveQuality = Ferrowind::Engine::kQualityAntiAliased;

	// Audio thread only: the posted writes taken for one block, one per mailbox slot.
	std::unique_ptr<EngineCommand[]> m_pPending;
	std::unique_ptr<bool[]> m_pPendingSet;

	// The anti-aliased quality follows every point of a block's automation, sample by sample:
	// one lane per control moved in the block, and the last host value of each control.
	struct AutomationLane
	{
		Steinberg::uint32 position;
		Steinberg::Vst::IParamValueQueue* queue;
		Steinberg::int32 points;
		Steinberg::int32 next;      // the point the lane is heading for
		Steinberg::int32 fromFrame; // the segment: from one point (or the block's start) ...
		double fromValue;
		Steinberg::int32 toFrame; // ... to the next
		double toValue;
		double applied;
		bool list; // a list control steps at its points
	};
	std::unique_ptr<AutomationLane[]> m_pLanes;
	Steinberg::int32 m_nLanes = 0;
	std::unique_ptr<double[]> m_pHostValue; // NaN until the host has sent one

	// Silence for an output-only engine on the whole-buffer path, sized by setupProcessing.
	std::vector<float> m_SilentInput;

	// Bypass keeps the track aligned: input delayed by the reported latency.
	static constexpr Steinberg::uint32 kBypassDelaySize = 4096;
	// The anti-aliased quality crossfades into and out of bypass: the weight of the engine's
	// output, frames the engine still runs unheard before it fades in after a bypass, and whether
	// it has stopped.
	bool m_bSmooth = false;
	double m_dWet = 1.0;
	double m_dWetStep = 0.0;
	Steinberg::int32 m_nWarmUp = 0;
	Steinberg::int32 m_nWarmUpFrames = 0;
	bool m_bEngineStopped = false;
	bool m_bFresh = true; // nothing played since processing was set up: no fade needed
	std::unique_ptr<float[]> m_pBypassDelay[2];
	Steinberg::uint32 m_uBypassWrite = 0;
};

} // namespace Rave2RAV3
