/*
 * Derived effects add their busses through the add helpers and implement process, and bus queries
 * arriving through IComponent and IAudioProcessor then read the same four lists. Latency, tail and
 * sample size are fixed here at zero, none and 32-bit, and the initialized flag guards against a
 * repeated initialize.
 */
#pragma once
// Component, audio processor, edit controller (with units and program lists) and connection
// point in one object, so that a host asking the component for IEditController gets itself.

#include "public.sdk/source/vst/vstbus.h"
#include "public.sdk/source/vst/vsteditcontroller.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"

namespace Steinberg {
namespace Vst {

class SingleComponentEffect : public EditControllerEx1,
                              public IComponent,
                              public IAudioProcessor,
                              public IProcessContextRequirements
{
public:
	SingleComponentEffect ();
	~SingleComponentEffect () override;

	// IPluginBase (reached through both the component and the controller side)
	tresult PLUGIN_API initialize (FUnknown* context) SMTG_OVERRIDE;
	tresult PLUGIN_API terminate () SMTG_OVERRIDE;

	// IComponent
	tresult PLUGIN_API getControllerClassId (TUID classId) SMTG_OVERRIDE;
	tresult PLUGIN_API setIoMode (IoMode mode) SMTG_OVERRIDE;
	int32 PLUGIN_API getBusCount (MediaType type, BusDirection dir) SMTG_OVERRIDE;
	tresult PLUGIN_API getBusInfo (MediaType type, BusDirection dir, int32 index,
	                               BusInfo& info) SMTG_OVERRIDE;
	tresult PLUGIN_API getRoutingInfo (RoutingInfo& inInfo, RoutingInfo& outInfo) SMTG_OVERRIDE;
	tresult PLUGIN_API activateBus (MediaType type, BusDirection dir, int32 index,
	                                TBool state) SMTG_OVERRIDE;
	tresult PLUGIN_API setActive (TBool state) SMTG_OVERRIDE;
	// One override serves IComponent::setState/getState and IEditController::setState/getState.
	tresult PLUGIN_API setState (IBStream* state) SMTG_OVERRIDE;
	tresult PLUGIN_API getState (IBStream* state) SMTG_OVERRIDE;

	// IAudioProcessor
	tresult PLUGIN_API setBusArrangements (SpeakerArrangement* inputs, int32 numIns,
	                                       SpeakerArrangement* outputs,
	                                       int32 numOuts) SMTG_OVERRIDE;
	tresult PLUGIN_API getBusArrangement (BusDirection dir, int32 index,
	                                      SpeakerArrangement& arr) SMTG_OVERRIDE;
	tresult PLUGIN_API canProcessSampleSize (int32 symbolicSampleSize) SMTG_OVERRIDE;
	// Always 0 unless a derived class overrides it.
	uint32 PLUGIN_API getLatencySamples () SMTG_OVERRIDE { return 0; }
	tresult PLUGIN_API setupProcessing (ProcessSetup& setup) SMTG_OVERRIDE;
	// Processing start and stop are accepted without any state change.
	tresult PLUGIN_API setProcessing (TBool state) SMTG_OVERRIDE { return kResultOk; }
	// Pure virtual, so the class is abstract and each concrete effect supplies its own audio
	// processing.
	tresult PLUGIN_API process (ProcessData& data) SMTG_OVERRIDE = 0;
	uint32 PLUGIN_API getTailSamples () SMTG_OVERRIDE { return kNoTail; }

	// IProcessContextRequirements
	uint32 PLUGIN_API getProcessContextRequirements () SMTG_OVERRIDE;

	// Bus helpers for derived classes
	AudioBus* addAudioInput (const TChar* name, SpeakerArrangement arr, BusType busType = kMain,
	                         int32 flags = BusInfo::kDefaultActive);
	AudioBus* addAudioOutput (const TChar* name, SpeakerArrangement arr, BusType busType = kMain,
	                          int32 flags = BusInfo::kDefaultActive);
	EventBus* addEventInput (const TChar* name, int32 channels = 16, BusType busType = kMain,
	                         int32 flags = BusInfo::kDefaultActive);
	EventBus* addEventOutput (const TChar* name, int32 channels = 16, BusType busType = kMain,
	                          int32 flags = BusInfo::kDefaultActive);
	AudioBus* getAudioInput (int32 index);
	AudioBus* getAudioOutput (int32 index);
	tresult removeAllBusses ();

	// The last setup accepted by setupProcessing, or the constructor's defaults before any.
	const ProcessSetup& getProcessSetup () const { return processSetup; }
	bool isActive () const { return active; }

	OBJ_METHODS (SingleComponentEffect, EditControllerEx1)
	tresult PLUGIN_API queryInterface (const TUID iid, void** obj) SMTG_OVERRIDE;
	// addRef and release go to EditControllerEx1, so every interface shares one count.
	REFCOUNT_METHODS (EditControllerEx1)

protected:
	BusList* getBusList (MediaType type, BusDirection dir);
	// Wraps the new bus in IPtr without adding a reference, so the list owns the caller's single
	// reference; the raw pointer is returned for further setup.
	template <typename B>
	static B* addBus (BusList& list, B* bus)
	{
		list.push_back (IPtr<Vst::Bus> (bus, false));
		return bus;
	}

	// Read by getProcessSetup and replaced only by setupProcessing.
	ProcessSetup processSetup;
	// The audio lists hold only AudioBus objects, which getBusArrangement and setBusArrangements
	// cast to.
	BusList audioInputs;
	BusList audioOutputs;
	BusList eventInputs;
	BusList eventOutputs;
	// Mirrors the last setActive call.
	bool active = false;
	// True between a successful initialize and terminate; it blocks a second initialize.
	bool initialized = false;
};

} // namespace Vst
} // namespace Steinberg
