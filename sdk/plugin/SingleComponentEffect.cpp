/*
 * Implements the component and processor halves of an effect whose controller is the same object.
 * Four bus lists, keyed by media type and direction, back every bus query; getBusList routes
 * IComponent calls to them, and the add helpers fill them for derived classes. initialize clears
 * parameters and busses before the controller base runs, and the initialized flag refuses a second
 * initialize until terminate. State transfer and routing are not implemented here, and process is
 * left to derived classes.
 */
#include "sdk/plugin/SingleComponentEffect.h"

namespace Steinberg {
namespace Vst {

SingleComponentEffect::SingleComponentEffect ()
: audioInputs (kAudio, kInput), audioOutputs (kAudio, kOutput), eventInputs (kEvent, kInput),
  eventOutputs (kEvent, kOutput)
{
	// These defaults hold until setupProcessing: realtime, 32-bit samples, at most 1024 samples
	// per block, 44100 Hz.
	processSetup = {kRealtime, kSample32, 1024, 44100.0};
}

SingleComponentEffect::~SingleComponentEffect () = default;

tresult PLUGIN_API SingleComponentEffect::initialize (FUnknown* context)
{
	// Hosts may initialize the controller side of a single-component effect again; as the SDK's
	// own components do, that is refused and changes nothing.
	if (initialized)
		return kResultFalse;
	// Busses outlive terminate; an initialize after terminate starts from scratch so that
	// nothing is listed twice.
	parameters.removeAll ();
	removeAllBusses ();
	const tresult result = EditControllerEx1::initialize (context);
	// Set only on success, so a failed initialize can be retried.
	initialized = result == kResultOk;
	return result;
}

tresult PLUGIN_API SingleComponentEffect::terminate ()
{
	// Clearing the flag lets the next initialize through; the busses stay until then.
	initialized = false;
	return EditControllerEx1::terminate ();
}

tresult PLUGIN_API SingleComponentEffect::getControllerClassId (TUID)
{
	// No separate controller class: hosts query this object for IEditController.
	return kNotImplemented;
}

// Every mode is accepted and ignored.
tresult PLUGIN_API SingleComponentEffect::setIoMode (IoMode) { return kResultOk; }

BusList* SingleComponentEffect::getBusList (MediaType type, BusDirection dir)
{
	if (type == kAudio)
		return dir == kInput ? &audioInputs : &audioOutputs;
	if (type == kEvent)
		return dir == kInput ? &eventInputs : &eventOutputs;
	// Other media types have no list, so getBusCount gives 0 and the indexed calls return
	// kInvalidArgument.
	return nullptr;
}

int32 PLUGIN_API SingleComponentEffect::getBusCount (MediaType type, BusDirection dir)
{
	BusList* list = getBusList (type, dir);
	return list ? static_cast<int32> (list->size ()) : 0;
}

tresult PLUGIN_API SingleComponentEffect::getBusInfo (MediaType type, BusDirection dir, int32 index,
                                                      BusInfo& info)
{
	BusList* list = getBusList (type, dir);
	if (!list || index < 0 || index >= static_cast<int32> (list->size ()))
		return kInvalidArgument;
	// Type and direction are filled here; the bus fills the rest and may report failure, which
	// becomes kResultFalse.
	info.mediaType = type;
	info.direction = dir;
	return list->at (index)->getInfo (info) ? kResultOk : kResultFalse;
}

tresult PLUGIN_API SingleComponentEffect::getRoutingInfo (RoutingInfo&, RoutingInfo&)
{
	return kNotImplemented;
}

tresult PLUGIN_API SingleComponentEffect::activateBus (MediaType type, BusDirection dir,
                                                       int32 index, TBool state)
{
	BusList* list = getBusList (type, dir);
	if (!list || index < 0 || index >= static_cast<int32> (list->size ()))
		return kInvalidArgument;
	// The bus records the state; no other state here changes.
	list->at (index)->setActive (state);
	return kResultOk;
}

tresult PLUGIN_API SingleComponentEffect::setActive (TBool state)
{
	// The value is only stored, for isActive; no bus or processing state changes.
	active = state;
	return kResultOk;
}

tresult PLUGIN_API SingleComponentEffect::setState (IBStream*) { return kNotImplemented; }
tresult PLUGIN_API SingleComponentEffect::getState (IBStream*) { return kNotImplemented; }

tresult PLUGIN_API SingleComponentEffect::setBusArrangements (SpeakerArrangement* inputs,
                                                              int32 numIns,
                                                              SpeakerArrangement* outputs,
                                                              int32 numOuts)
{
	// More arrangements than busses are refused with nothing changed, but fewer are allowed: with
	// two input busses and numIns of 1, only bus 0 changes and bus 1 keeps its arrangement.
	if (numIns < 0 || numOuts < 0 || numIns > static_cast<int32> (audioInputs.size ()) ||
	    numOuts > static_cast<int32> (audioOutputs.size ()))
		return kResultFalse;
	// The cast relies on the audio lists holding only AudioBus objects, as addAudioInput and
	// addAudioOutput add.
	for (int32 i = 0; i < numIns; ++i)
		static_cast<AudioBus*> (audioInputs[i].get ())->setArrangement (inputs[i]);
	for (int32 i = 0; i < numOuts; ++i)
		static_cast<AudioBus*> (audioOutputs[i].get ())->setArrangement (outputs[i]);
	return kResultOk;
}

tresult PLUGIN_API SingleComponentEffect::getBusArrangement (BusDirection dir, int32 index,
                                                             SpeakerArrangement& arr)
{
	// Any direction other than kInput reads the output list.
	BusList& list = dir == kInput ? audioInputs : audioOutputs;
	if (index < 0 || index >= static_cast<int32> (list.size ()))
		return kInvalidArgument;
	arr = static_cast<AudioBus*> (list[index].get ())->getArrangement ();
	return kResultOk;
}

tresult PLUGIN_API SingleComponentEffect::canProcessSampleSize (int32 symbolicSampleSize)
{
	return symbolicSampleSize == kSample32 ? kResultTrue : kResultFalse;
}

tresult PLUGIN_API SingleComponentEffect::setupProcessing (ProcessSetup& setup)
{
	// A 64-bit setup is refused, and the previous setup stays.
	if (canProcessSampleSize (setup.symbolicSampleSize) != kResultTrue)
		return kResultFalse;
	processSetup = setup;
	return kResultOk;
}

uint32 PLUGIN_API SingleComponentEffect::getProcessContextRequirements ()
{
	using R = IProcessContextRequirements;
	// Asks the host to fill tempo, time signature and transport state in each ProcessContext.
	return R::kNeedTempo | R::kNeedTimeSignature | R::kNeedTransportState;
}

AudioBus* SingleComponentEffect::addAudioInput (const TChar* name, SpeakerArrangement arr,
                                                BusType busType, int32 flags)
{
	// The list takes ownership; the returned pointer stays valid while the list holds the bus,
	// until removeAllBusses or the next initialize clears it.
	return addBus (audioInputs, new AudioBus (name, busType, flags, arr));
}

AudioBus* SingleComponentEffect::addAudioOutput (const TChar* name, SpeakerArrangement arr,
                                                 BusType busType, int32 flags)
{
	return addBus (audioOutputs, new AudioBus (name, busType, flags, arr));
}

EventBus* SingleComponentEffect::addEventInput (const TChar* name, int32 channels, BusType busType,
                                                int32 flags)
{
	return addBus (eventInputs, new EventBus (name, busType, flags, channels));
}

EventBus* SingleComponentEffect::addEventOutput (const TChar* name, int32 channels, BusType busType,
                                                 int32 flags)
{
	return addBus (eventOutputs, new EventBus (name, busType, flags, channels));
}

// An index outside the list gives null.
static AudioBus* audioBusAt (BusList& list, int32 index)
{
	if (index < 0 || index >= static_cast<int32> (list.size ()))
		return nullptr;
	return static_cast<AudioBus*> (list[index].get ());
}

AudioBus* SingleComponentEffect::getAudioInput (int32 index)
{
	return audioBusAt (audioInputs, index);
}

AudioBus* SingleComponentEffect::getAudioOutput (int32 index)
{
	return audioBusAt (audioOutputs, index);
}

tresult SingleComponentEffect::removeAllBusses ()
{
	audioInputs.clear ();
	audioOutputs.clear ();
	eventInputs.clear ();
	eventOutputs.clear ();
	return kResultOk;
}

// The processing interfaces are checked first; anything else, including IEditController, goes to
// the controller base.
tresult PLUGIN_API SingleComponentEffect::queryInterface (const TUID iid, void** obj)
{
	// IPluginBase and FUnknown exist twice (component and controller side); hand out one.
	QUERY_INTERFACE (iid, obj, IComponent::iid, IComponent)
	QUERY_INTERFACE (iid, obj, IAudioProcessor::iid, IAudioProcessor)
	QUERY_INTERFACE (iid, obj, IProcessContextRequirements::iid, IProcessContextRequirements)
	return EditControllerEx1::queryInterface (iid, obj);
}

} // namespace Vst
} // namespace Steinberg
