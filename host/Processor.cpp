/*
 * Hosts the engine as a single-component VST 3 effect. The constructor builds the engine at once,
 * so its latency is known early. initialize lays out busses, host parameters, shadows and command
 * storage from the engine's control list, and setupProcessing and setActive prepare the engine for
 * a rate and quality. setParamNormalized routes each host change to the engine and then either to
 * the preset loader or to the host-value record. Latency reaches the host through a two-half book
 * that getLatencySamples settles and notifyLatencyIfChanged announces once.
 */
#include "host/Processor.h"

#include "host/CVSTMidiEventList.h"
#include "host/CVSTParamUpdateQueue.h"
#include "host/Parameters.h"
#include "host/UserSettings.h"

#include "engine/EngineFactory.h"

#include "pluginterfaces/base/ustring.h"
#include "pluginterfaces/vst/ivstmidicontrollers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace Rave2RAV3 {

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace Ferrowind::Engine;

namespace {

bool isParameterKind (uint32 kind)
{
	// Only these control kinds become host parameters; meters are handled separately and other
	// kinds get none.
	return kind == 100 || kind == 102 || kind == 104 || kind == 106;
}

bool hasText (const char* text) { return text && text[0]; }

// The sample-rate bounds setupProcessing accepts.
constexpr double kMinSampleRate = 8000.0;
constexpr double kMaxSampleRate = 768000.0;

} // namespace

Processor::Processor (EngineFactory factory, EditorSideFactory editorSide)
: m_pEngineFactory (factory ? factory : &createPlugIn)
{
	// Both bypass delay lines start silent.
	for (auto& line : m_pBypassDelay)
	{
		line.reset (new float[kBypassDelaySize]);
		std::memset (line.get (), 0, kBypassDelaySize * sizeof (float));
	}
	// Copies the queue options now, because initialize sizes the per-control queues from them.
	createEngine (true);
	if (editorSide)
		m_pEditorSide = editorSide (*this);
}

Processor::~Processor ()
{
	// The editor side may still reach the engine while it goes.
	m_pEditorSide.reset ();
}

FUnknown* Processor::createInstance (void*)
{
	return static_cast<IAudioProcessor*> (new Processor);
}

void Processor::createEngine (bool copyQueueOptions)
{
	// Any previous engine is destroyed here.
	m_pPlugIn.reset (m_pEngineFactory ());
	// The quality the user chose, from the start: the latency a host reads before it sets
	// processing up is then already the one it will play with.
	m_eLiveQuality = readLiveQuality ();
	m_pPlugIn->m_nOptions[kOptionQuality] = m_eLiveQuality;
	m_pPlugIn->setUp ();
	// Read after setUp, which is where the engine fills in its options.
	m_bHasAuxInput = m_pPlugIn->m_nOptions[kOptionAuxInput] != 0;
	// Later calls pass false, so the queue layout built in initialize stays as it is.
	if (copyQueueOptions)
	{
		m_bUseQueues = m_pPlugIn->m_nOptions[kOptionUpdateQueues] != 0;
		m_nQueueGranularity = m_pPlugIn->m_nOptions[kOptionQueueGranularity];
	}
	publishLatency ();
	const uint64 latency = m_uEngineLatency.load ();
	// The high half holds the latency the host last read and the low half the last one announced.
	// Both start at the engine's latency, so nothing is announced.
	m_uLatencyBook.store (latency << 32 | latency);
}

tresult PLUGIN_API Processor::initialize (FUnknown* context)
{
	// Refused when already initialized: the parameters, busses and units stay as they are.
	const tresult result = SingleComponentEffect::initialize (context);
	if (result != kResultOk)
		return result;
	// After a terminate, a second initialize rebuilds these lists from empty.
	m_Units.clear ();
	m_MeterPositions.clear ();
	m_MeterVars.clear ();
	m_MeterPeaks.clear ();
	// Busses in the order output, main input, auxiliary input, events.
	addAudioOutput (STR16 ("Audio Output"), SpeakerArr::kStereo);
	// An output-only engine gets no audio inputs at all.
	if (!m_pPlugIn || !m_pPlugIn->m_bOutputOnly)
	{
		addAudioInput (STR16 ("AudioInput"), SpeakerArr::kStereo);
		if (m_bHasAuxInput)
			addAudioInput (STR16 ("AuxInput"), SpeakerArr::kStereo, kAux);
	}
	addEventInput (STR16 ("Event Input"), 16);

	if (!m_pPlugIn)
		createEngine (true);

	// The engine pulls its note events through this list, which it receives once for each
	// initialize.
	m_pMidiEventList = std::make_unique<CVSTMidiEventList> (m_pPlugIn.get ());
	HostExchangeMessage message {};
	message.pMidiEventList = m_pMidiEventList.get ();
	m_pPlugIn->hostExchange (kExchangeMidiEventList, &message);

	const uint32 count = m_pPlugIn->m_Controls.count ();
	m_uControlCount = count;
	m_pShadow.reset (new std::atomic<float>[count]);
	// Each control's shadow starts at that control's target value.
	for (uint32 p = 0; p < count; ++p)
		m_pShadow[p].store (m_pPlugIn->getControlTarget (p), std::memory_order_relaxed);
	float x = 0, y = 0;
	m_pPlugIn->getJoystickXY (x, y);
	m_fShadowJoystickX.store (x);
	m_fShadowJoystickY.store (y);

	// Allocated before addControlParameters, which fills one queue per control.
	if (m_bUseQueues)
		m_pParamQueues = std::make_unique<std::unique_ptr<CVSTParamUpdateQueue>[]> (count);
	addControlParameters (count);
	addExtraParameters ();
	m_pLanes.reset (new AutomationLane[count]);
	m_nLanes = 0;
	m_pHostValue.reset (new double[count]);
	// NaN marks a control for which no host value has been noted yet.
	std::fill (m_pHostValue.get (), m_pHostValue.get () + count,
	           std::numeric_limits<double>::quiet_NaN ());
	m_pMailbox = std::make_unique<EngineCommandMailbox> (count);
	// One slot more than the mailbox's count + 2; every slot starts with a NaN value and block
	// number 0.
	m_pHostSet.reset (new std::atomic<double>[count + 3]);
	m_pHostSetBlock.reset (new std::atomic<uint32>[count + 3]);
	for (uint32 slot = 0; slot < count + 3; ++slot)
	{
		m_pHostSet[slot].store (std::numeric_limits<double>::quiet_NaN ());
		m_pHostSetBlock[slot].store (0);
	}
	// Pending writes follow the mailbox's layout of count + 2 slots, all unset.
	m_pPending.reset (new EngineCommand[count + 2]);
	m_pPendingSet.reset (new bool[count + 2]);
	std::fill (m_pPendingSet.get (), m_pPendingSet.get () + count + 2, false);
	addUnitsAndPresets ();
	m_pPresetsParameter = getParameterObject (ParamId::kPresets);
	return result;
}

void Processor::addControlParameters (uint32 count)
{
	// Each control's parameter ID is its position in the control list; a missing control leaves a
	// gap in the IDs.
	for (uint32 p = 0; p < count; ++p)
	{
		const CEngineControl* r = m_pPlugIn->m_Controls.get (p);
		if (!r)
			continue;
		const double d = m_pPlugIn->getControlValue (p);
		// The queue carries the control's cooked range and reads the shared granularity through a
		// pointer.
		if (m_bUseQueues)
			m_pParamQueues[p] =
			    std::make_unique<CVSTParamUpdateQueue> (r->fMin, r->fMax, &m_nQueueGranularity);
		const UString128 title (r->pszName);
		// A meter becomes a read-only peak parameter. Its position, variable and running peak go
		// at the same index of three parallel vectors.
		if (r->uKind == kControlKindMeter)
		{
			auto* meter = new PeakParameter (ParameterInfo::kIsReadOnly, p, title);
			meter->setNormalized (0);
			parameters.addParameter (meter);
			m_MeterPositions.push_back (static_cast<int32> (p));
			m_MeterVars.push_back (r->pMeterVar);
			m_MeterPeaks.push_back (0.0f);
			continue;
		}
		if (!isParameterKind (r->uKind))
			continue;
		// Unsigned controls become lists of their comma-separated items. "Low,Mid,High" gives
		// three entries, a null or empty list gives one empty entry, and each item is cut to 127
		// characters.
		if (r->uDataType == kDataTypeUnsigned)
		{
			auto* list = new StringListParameter (
			    title, p, nullptr, ParameterInfo::kCanAutomate | ParameterInfo::kIsList, 0);
			const char* item = r->pszEnumList ? r->pszEnumList : "";
			for (;;)
			{
				const char* end = std::strchr (item, ',');
				const size_t length = end ? static_cast<size_t> (end - item) : std::strlen (item);
				char text[128] = {};
				std::memcpy (text, item, length < 127 ? length : 127);
				const char* shown = text;
				// The SWITCH markers show as plain OFF and ON.
				if (std::strcmp (text, "SWITCH_OFF") == 0)
					shown = "OFF";
				else if (std::strcmp (text, "SWITCH_ON") == 0)
					shown = "ON";
				list->appendString (UString128 (shown));
				if (!end)
					break;
				item = end + 1;
			}
			parameters.addParameter (list);
			continue;
		}
		const UString128 units (r->pszUnits ? r->pszUnits : "");
		Parameter* parameter;
		// The log taper wins over volt/octave when both are set; the default is the engine's
		// current value d.
		if (r->bLogTaper)
			parameter = new LogParameter (title, p, units, r->fMin, r->fMax, d, 0,
			                              ParameterInfo::kCanAutomate, 0);
		else if (r->bVoltOctaveTaper)
			parameter = new VoltOctaveParameter (title, p, units, r->fMin, r->fMax, d, 0,
			                                     ParameterInfo::kCanAutomate, 0);
		else
			parameter = new LinearParameter (title, p, units, r->fMin, r->fMax, d, 0,
			                                 ParameterInfo::kCanAutomate, 0);
		// Integer controls show no decimals; the others use the control's own precision.
		parameter->setPrecision (r->uDataType == kDataTypeInt ? 0
		                                                      : static_cast<int32> (r->uPrecision));
		parameters.addParameter (parameter);
	}
}

void Processor::addExtraParameters ()
{
	// Every extra parameter is linear over 0..1; a precision below 0 keeps the SDK's default.
	auto addRange = [this] (const char* title, ParamID id, ParamValue def, int32 flags,
	                        int32 precision) {
		auto* parameter =
		    new LinearParameter (UString128 (title), id, STR16 (""), 0, 1, def, 0, flags, 0);
		if (precision >= 0)
			parameter->setPrecision (precision);
		parameters.addParameter (parameter);
	};
	// Joystick and buttons exist only with an engine, and a button only when it has a name, taking
	// the ID kButton + k.
	if (m_pPlugIn)
	{
		addRange ("VectorJoystick X", ParamId::kJoystickX, 0.5, ParameterInfo::kCanAutomate, 2);
		addRange ("VectorJoystick Y", ParamId::kJoystickY, 0.5, ParameterInfo::kCanAutomate, 2);
		for (int k = 0; k < 3; ++k)
			if (hasText (m_pPlugIn->m_pszButtonName[k]))
				addRange (m_pPlugIn->m_pszButtonName[k], ParamId::kButton + k, 0,
				          ParameterInfo::kCanAutomate, 0);
	}
	addRange ("Bypass", ParamId::kBypass, 0, ParameterInfo::kCanAutomate | ParameterInfo::kIsBypass,
	          -1);
	// These IDs are the ones getMidiControllerAssignment hands out for the standard controllers.
	static const struct
	{
		const char* title;
		ParamID id;
	} kMidi[] = {
	    {"PitchBend", ParamId::kPitchBend},
	    {"MIDI Vol", ParamId::kVolume},
	    {"MIDI Pan", ParamId::kPan},
	    {"MIDI Mod Wheel", ParamId::kModWheel},
	    {"MIDI Expression", ParamId::kExpression},
	    {"MIDI Channel Pressure", ParamId::kChannelPressure},
	    {"MIDI Sustain Pedal", ParamId::kSustain},
	    {"All Notes Off", ParamId::kAllNotesOff},
	};
	for (const auto& m : kMidi)
		addRange (m.title, m.id, 0, ParameterInfo::kCanAutomate, 1);
}

void Processor::addUnitsAndPresets ()
{
	// Counts the named presets; empty names get no list entry.
	int32 named = 0;
	if (m_pPlugIn)
		for (const char* name : m_pPlugIn->m_pszPresetName)
			named += hasText (name) ? 1 : 0;
	// The root unit is added in every case.
	m_Units.push_back (IPtr<Unit> (new Unit (STR16 ("RootUnit"), 1, 0, kNoProgramListId), false));
	// Without named presets there is no presets unit and no program list.
	if (named == 0)
		return;
	m_Units.push_back (
	    IPtr<Unit> (new Unit (STR16 ("PresetsUnit"), 0, 1, ParamId::kPresets), false));
	auto* presets =
	    new StringListParameter (STR16 ("Factory Presets"), ParamId::kPresets, STR16 (""),
	                             ParameterInfo::kIsProgramChange | ParameterInfo::kIsList, 0);
	for (const char* name : m_pPlugIn->m_pszPresetName)
		if (hasText (name))
			presets->appendString (UString128 (name));
	parameters.addParameter (presets);
}

tresult PLUGIN_API Processor::terminate ()
{
	// The engine is kept. Only the per-initialize lists, queues and event list go, and initialize
	// builds them again.
	m_MeterPositions.clear ();
	m_MeterVars.clear ();
	m_MeterPeaks.clear ();
	m_pParamQueues.reset ();
	m_pMidiEventList.reset ();
	return SingleComponentEffect::terminate ();
}

tresult PLUGIN_API Processor::setBusArrangements (SpeakerArrangement* inputs, int32 numIns,
                                                  SpeakerArrangement* outputs, int32 numOuts)
{
	// An output-only engine takes exactly one stereo output and no inputs.
	if (m_pPlugIn && m_pPlugIn->m_bOutputOnly)
	{
		if (numIns != 0 || numOuts != 1 || !outputs || outputs[0] != SpeakerArr::kStereo)
			return kResultFalse;
	}
	else
	{
		// Otherwise it takes one input and one output of the same arrangement.
		if (numIns != 1 || numOuts != 1 || !inputs || !outputs || inputs[0] != outputs[0])
			return kResultFalse;
		// The per-frame path carries at most two channels.
		const int32 channels = SpeakerArr::getChannelCount (outputs[0]);
		if (channels < 1 || channels > 2)
			return kResultFalse;
	}
	return SingleComponentEffect::setBusArrangements (inputs, numIns, outputs, numOuts);
}

void Processor::prepareEngine (double sampleRate, int32 processMode)
{
	// As the user chose, for every instance, live and offline alike: a bounce sounds as the
	// track played.
	m_eLiveQuality = readLiveQuality ();
	m_pPlugIn->m_nOptions[kOptionQuality] = m_eLiveQuality;
	// Truncated to whole frames per second, e.g. 44100.0 to 44100.
	m_pPlugIn->m_nSampleRate = static_cast<int> (sampleRate);
	m_pPlugIn->prepare ();
	publishLatency ();
	// Crossfades in and out of bypass of 10 ms; before one in, the engine runs its delay and
	// 15 ms more to forget what it heard before the bypass, or as long as it says it needs to
	// catch up on what it heard during it.
	m_bSmooth = m_pPlugIn->m_nOptions[kOptionQuality] == kQualityAntiAliased;
	// 10 ms at 48 kHz is 480 frames, so the wet mix moves by 1/480 per frame.
	m_dWetStep = 1.0 / (0.01 * sampleRate);
	// At 48 kHz with a 64-frame latency this is 64 + 720 = 784 frames, unless the engine's resume
	// frames are more.
	m_nWarmUpFrames = std::max (static_cast<int32> (m_uEngineLatency.load () + 0.015 * sampleRate),
	                            static_cast<int32> (m_pPlugIn->m_nOptions[kOptionResumeFrames]));
	// If bypassed at prepare time, the engine starts stopped and fully dry.
	m_bEngineStopped = m_bBypass.load (std::memory_order_relaxed);
	m_dWet = m_bEngineStopped ? 0.0 : 1.0;
	m_nWarmUp = 0;
	m_bFresh = true;
}

// The negated comparisons also refuse a NaN sample rate.
tresult PLUGIN_API Processor::setupProcessing (ProcessSetup& setup)
{
	// Only 32-bit audio at a rate the engine's filters are designed for; refused set-ups leave
	// the engine alone.
	if (setup.symbolicSampleSize != kSample32 || !(setup.sampleRate >= kMinSampleRate) ||
	    !(setup.sampleRate <= kMaxSampleRate))
		return kResultFalse;
	if (!m_pPlugIn)
		createEngine (false);
	prepareEngine (setup.sampleRate, setup.processMode);
	// An output-only engine gets a zeroed buffer of two channels of maxSamplesPerBlock frames
	// each.
	if (m_pPlugIn->m_bOutputOnly && setup.maxSamplesPerBlock > 0)
		m_SilentInput.assign (2 * static_cast<size_t> (setup.maxSamplesPerBlock), 0.0f);
	return SingleComponentEffect::setupProcessing (setup);
}

tresult PLUGIN_API Processor::setActive (TBool state)
{
	if (state)
	{
		if (!m_pPlugIn)
			createEngine (false);
		// Writes queued while active belong to the engine before it is prepared again.
		applyPendingCommands ();
		prepareEngine (processSetup.sampleRate, processSetup.processMode);
		// The delay lines are cleared so that no audio from before the deactivation sounds again.
		std::memset (m_pBypassDelay[0].get (), 0, kBypassDelaySize * sizeof (float));
		std::memset (m_pBypassDelay[1].get (), 0, kBypassDelaySize * sizeof (float));
	}
	else
	{
		// The audio thread has stopped: whatever it did not take is applied now. Host values
		// from here on reach the engine with the host's next (flushing) block.
		applyPendingCommands ();
		publishLatency ();
		// Every one of the count + 3 host-value slots is forgotten; the loop does nothing before
		// initialize has allocated them.
		for (uint32 slot = 0; m_pHostSet && slot < m_uControlCount + 3; ++slot)
			forgetHostValue (slot);
	}
	SingleComponentEffect::setActive (state);
	// Reports success whatever the base class returned.
	return kResultOk;
}

void Processor::publishLatency ()
{
	const float latency = m_pPlugIn ? m_pPlugIn->m_fOptions[kOptionLatency] : 0.0f;
	// Truncated to whole frames: 63.7 gives 63, and a negative or NaN latency gives 0.
	m_uEngineLatency.store (latency > 0 ? static_cast<uint32> (latency) : 0,
	                        std::memory_order_relaxed);
}

uint32 PLUGIN_API Processor::getLatencySamples ()
{
	const uint32 latency = m_uEngineLatency.load (std::memory_order_relaxed);
	// A read settles every announcement before it.
	m_uLatencyBook.store (uint64 (latency) << 32 | latency);
	return latency;
}

// Hosts hand every block's meter values to the controller through setParamNormalized on their
// main thread, so a latency the audio thread has just taken on is noticed within a block or two
// (and on the editor's tick). A latency that differs from the host's last read is asked for once
// until the host reads again, whatever values came and went in between.
void Processor::notifyLatencyIfChanged ()
{
	const uint32 latency = m_uEngineLatency.load (std::memory_order_relaxed);
	uint64 book = m_uLatencyBook.load ();
	for (;;)
	{
		const auto read = static_cast<uint32> (book >> 32);
		const auto announced = static_cast<uint32> (book);
		// Say the book holds 64/64 and the latency becomes 128: it swaps in 64/128 and restarts
		// the component. A second call sees 128 as already announced and returns. A latency back
		// at 64 before the host reads matches the read half, so nothing is asked.
		if (latency == read || latency == announced)
			return;
		// A failed exchange reloads book, so the check is redone against the latest halves.
		if (m_uLatencyBook.compare_exchange_weak (book, uint64 (read) << 32 | latency))
			break;
	}
	if (componentHandler)
		componentHandler->restartComponent (kLatencyChanged);
}

uint32 PLUGIN_API Processor::getTailSamples ()
{
	if (!m_pPlugIn)
		return 0;
	// Only exactly 1 means an infinite tail.
	if (m_pPlugIn->m_nOptions[kOptionInfiniteTail] == 1)
		return kInfiniteTail;
	// 500 ms at 48 kHz gives 24000 frames; fractions are truncated.
	return static_cast<uint32> (m_pPlugIn->m_fOptions[kOptionTailMs] / 1000.0 *
	                            processSetup.sampleRate);
}

tresult PLUGIN_API Processor::getMidiControllerAssignment (int32 busIndex, int16,
                                                           CtrlNumber controller, ParamID& id)
{
	// Only the first event bus maps controllers; the channel is ignored.
	if (!m_pPlugIn || busIndex != 0)
		return kResultFalse;
	switch (controller)
	{
		case kCtrlModWheel: id = ParamId::kModWheel; return kResultOk;
		case kCtrlVolume: id = ParamId::kVolume; return kResultOk;
		case kCtrlPan: id = ParamId::kPan; return kResultOk;
		case kCtrlExpression: id = ParamId::kExpression; return kResultOk;
		case kCtrlSustainOnOff: id = ParamId::kSustain; return kResultOk;
		case kCtrlAllNotesOff: id = ParamId::kAllNotesOff; return kResultOk;
		case kAfterTouch: id = ParamId::kChannelPressure; return kResultOk;
		case kPitchBend: id = ParamId::kPitchBend; return kResultOk;
		default: break;
	}
	// Learned controls are checked after the fixed controllers; when several learn the same
	// controller, the highest position wins.
	bool found = false;
	const uint32 count = m_pPlugIn->m_Controls.count ();
	for (uint32 p = 0; p < count; ++p)
	{
		const CEngineControl* r = m_pPlugIn->m_Controls.get (p);
		if (r && r->bMidiLearn && r->uMidiController == static_cast<uint32> (controller))
		{
			id = p;
			found = true;
		}
	}
	if (found)
		return kResultOk;
	// id is zeroed when nothing maps.
	id = 0;
	return kResultFalse;
}

tresult PLUGIN_API Processor::setParamNormalized (ParamID id, ParamValue value)
{
	// Non-finite values never reach the base class or the engine.
	if (!std::isfinite (value))
		return kInvalidArgument;
	const tresult result = SingleComponentEffect::setParamNormalized (id, value);
	// The engine hears the change even when the base class refused it.
	if (m_pPlugIn)
	{
		GuiMessageRecord message {};
		message.uMessage = kGuiParameterChanged;
		message.nParamIndex = static_cast<int32> (id);
		message.dParamValue = value;
		m_pPlugIn->guiMessage (&message);
	}
	// The presets parameter loads a factory preset instead of being noted as a host value.
	if (result == kResultOk && id == ParamId::kPresets)
		loadFactoryPreset (value);
	else if (result == kResultOk)
		noteHostValue (id, value);
	// Checked on every host call, which is how a latency change from the audio thread reaches the
	// host.
	notifyLatencyIfChanged ();
	return result;
}

tresult PLUGIN_API Processor::queryInterface (const TUID iid, void** obj)
{
	// Adds MIDI mapping and unit info to the base class's interfaces.
	QUERY_INTERFACE (iid, obj, IMidiMapping::iid, IMidiMapping)
	QUERY_INTERFACE (iid, obj, IUnitInfo::iid, IUnitInfo)
	return SingleComponentEffect::queryInterface (iid, obj);
}

} // namespace Rave2RAV3
