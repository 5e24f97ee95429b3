// Processing: suspend and resume, the audio calls, and what travels with them (parameter
// changes, MIDI events, time information).

#include "vst2/Vst2Wrapper.h"

#include "bridge/MidiEvent.h"
#include "bridge/Text.h"

#include "pluginterfaces/vst/vstspeaker.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Ferrowind::Vst2 {

// The text helpers every format shares.
using namespace Ferrowind::Bridge;

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

// The fields asked of the host for its time information; readTimeInfo passes this mask with the
// request, and each field is still taken only when the host's returned flags mark it valid.
constexpr int32_t kTimeInfoWanted = kVstNanosValid | kVstPpqPosValid | kVstTempoValid |
                                    kVstBarsValid | kVstCyclePosValid | kVstTimeSigValid |
                                    kVstSmpteValid | kVstClockValid;

// Maps a VST 2 SMPTE rate constant to a VST 3 frame rate: a whole frame count plus pull-down and
// drop flags; kVstSmpte2997dfps, for one, becomes 30 frames with both flags.
FrameRate frameRate (int32_t smpte)
{
	constexpr uint32 pull = FrameRate::kPullDownRate;
	constexpr uint32 drop = FrameRate::kDropRate;
	switch (smpte)
	{
		case kVstSmpte24fps: return {24, 0};
		case kVstSmpte25fps: return {25, 0};
		case kVstSmpte2997fps: return {30, pull};
		case kVstSmpte30fps: return {30, 0};
		case kVstSmpte2997dfps: return {30, pull | drop};
		case kVstSmpte30dfps: return {30, drop};
		case kVstSmpte239fps: return {24, pull};
		case kVstSmpte249fps: return {25, pull};
		case kVstSmpte599fps: return {60, pull};
		case kVstSmpte60fps: return {60, 0};
		// An unknown constant gives a zero rate with no flags.
		default: return {0, 0};
	}
}

} // namespace

// Set-up

void Vst2Wrapper::resume ()
{
	// A second resume without a suspend between them does nothing.
	if (m_bActive.load (std::memory_order_relaxed))
		return;
	// The process mode is read from the host at each resume, so an offline render picks it up on
	// the next resume.
	m_nProcessMode =
	    host (audioMasterGetCurrentProcessLevel) == kVstProcessLevelOffline ? kOffline : kRealtime;
	// The processor is set up, then activated, then started, the order VST 3 requires; it uses the
	// stored block size and rate.
	ProcessSetup setup {m_nProcessMode, kSample32, m_nBlockSize, m_dSampleRate};
	m_pProcessor->setupProcessing (setup);
	m_pComponent->setActive (true);
	m_pProcessor->setProcessing (true);
	// Two channels of one block each for processAccumulating: a block size of 512 gives 1024
	// floats, the second channel starting at 512.
	m_Scratch.assign (static_cast<size_t> (2 * m_nBlockSize), 0.0f);
	// Events queued while suspended are dropped.
	m_nPending = 0;
	m_nContinuousTime = 0;
	// Set only after the effect is prepared; the audio call's acquire load then sees the prepared
	// state.
	m_bActive.store (true, std::memory_order_release);
	// Setup may change the latency; a change is reported to the host.
	updateLatency ();
}

void Vst2Wrapper::suspend ()
{
	if (!m_bActive.load (std::memory_order_relaxed))
		return;
	// Cleared before processing stops, so an audio call that reads false from here on writes
	// silence instead of calling the processor.
	m_bActive.store (false, std::memory_order_release);
	m_pProcessor->setProcessing (false);
	m_pComponent->setActive (false);
}

bool Vst2Wrapper::setSampleRate (double rate)
{
	// An unchanged rate succeeds without disturbing the effect.
	if (rate == m_dSampleRate)
		return true;
	// Hosts ought to suspend first; those that do not still get a prepared effect.
	const bool active = m_bActive.load (std::memory_order_relaxed);
	suspend ();
	// A rate the effect refuses leaves it at the one it had.
	ProcessSetup setup {m_nProcessMode, kSample32, m_nBlockSize, rate};
	// Only kResultOk counts as acceptance.
	const bool ok = m_pProcessor->setupProcessing (setup) == kResultOk;
	if (ok)
		m_dSampleRate = rate;
	// Resume sets the processor up again with m_dSampleRate, which after a refusal is still the
	// old rate.
	if (active)
		resume ();
	return ok;
}

void Vst2Wrapper::setBlockSize (int32_t frames)
{
	// Zero, negative or unchanged sizes are ignored.
	if (frames <= 0 || frames == m_nBlockSize)
		return;
	const bool active = m_bActive.load (std::memory_order_relaxed);
	suspend ();
	// The new size reaches the processor and the scratch buffer at the next resume.
	m_nBlockSize = frames;
	if (active)
		resume ();
}

bool Vst2Wrapper::setSpeakers (const VstSpeakerArrangement* in, const VstSpeakerArrangement* out)
{
	// An effect without an audio input bus takes no input arrangement.
	const bool hasInput = m_pComponent->getBusCount (kAudio, kInput) > 0;
	// Only mono or stereo output is accepted, and where there is an input its channel count must
	// match the output's.
	if (!out || out->numChannels < 1 || out->numChannels > 2 ||
	    (hasInput && (!in || in->numChannels != out->numChannels)))
		return false;
	const int32_t channels = out->numChannels;
	SpeakerArrangement arrangement = channels == 1 ? SpeakerArr::kMono : SpeakerArr::kStereo;
	const bool active = m_bActive.load (std::memory_order_relaxed);
	suspend ();
	// The one arrangement serves input and output; a count of zero passes no input arrangement.
	const bool ok = m_pProcessor->setBusArrangements (&arrangement, hasInput ? 1 : 0, &arrangement,
	                                                  1) == kResultOk;
	if (ok)
	{
		// The channel counts the host reads change only when the processor accepts the
		// arrangement.
		m_nChannels = channels;
		m_Effect.numInputs = hasInput ? channels : 0;
		m_Effect.numOutputs = channels;
	}
	if (active)
		resume ();
	return ok;
}

bool Vst2Wrapper::pinProperties (bool input, int32_t index, VstPinProperties& props)
{
	const int32_t count = input ? m_Effect.numInputs : m_Effect.numOutputs;
	if (index < 0 || index >= count)
		return false;
	// Fields not set below stay zero.
	std::memset (&props, 0, sizeof props);
	BusInfo bus {};
	std::string label;
	if (m_pComponent->getBusInfo (kAudio, input ? kInput : kOutput, 0, bus) == kResultOk)
		label = toUtf8 (bus.name);
	// With a stereo bus named "Main", pin 0 is labelled "Main L" with short label "L"; a mono bus
	// gives "Main M"; without a bus name the label is the side alone.
	const char* side = count == 2 ? (index == 0 ? "L" : "R") : "M";
	label += (label.empty () ? "" : " ") + std::string (side);
	copyText (props.label, label.c_str (), sizeof props.label);
	copyText (props.shortLabel, side, sizeof props.shortLabel);
	props.flags = kVstPinIsActive | kVstPinUseSpeaker;
	if (count == 2 && index == 0)
		props.flags |= kVstPinIsStereo; // the first of a pair
	props.arrangementType = count == 2 ? kSpeakerArrStereo : kSpeakerArrMono;
	return true;
}

// The audio calls

void FERROWIND_VST2_CALL Vst2Wrapper::processReplacingProc (AEffect* effect, float** inputs,
                                                            float** outputs, int32_t frames)
{
	// The AEffect's object field holds the wrapper; a null effect is ignored.
	if (auto* self = effect ? static_cast<Vst2Wrapper*> (effect->object) : nullptr)
		self->processReplacing (inputs, outputs, frames);
}

void FERROWIND_VST2_CALL Vst2Wrapper::processProc (AEffect* effect, float** inputs, float** outputs,
                                                   int32_t frames)
{
	// The accumulating entry point takes the same route.
	if (auto* self = effect ? static_cast<Vst2Wrapper*> (effect->object) : nullptr)
		self->processAccumulating (inputs, outputs, frames);
}

void Vst2Wrapper::processReplacing (float** inputs, float** outputs, int32_t frames)
{
	if (!outputs || frames <= 0)
		return;
	// While suspended, each output channel the host passed is zeroed.
	if (!m_bActive.load (std::memory_order_acquire))
	{
		for (int32_t c = 0; c < m_Effect.numOutputs; ++c)
			if (outputs[c])
				std::memset (outputs[c], 0, sizeof (float) * static_cast<size_t> (frames));
		return;
	}
	// Parameter changes and events set since the last block go in before process; time information
	// is requested for every block.
	takeParameterChanges ();
	takeEvents (frames);
	const bool haveContext = readTimeInfo ();

	AudioBusBuffers in {};
	AudioBusBuffers out {};
	in.numChannels = m_nChannels;
	in.channelBuffers32 = inputs;
	out.numChannels = m_nChannels;
	out.channelBuffers32 = outputs;
	ProcessData data {};
	data.processMode = m_nProcessMode;
	data.symbolicSampleSize = kSample32;
	data.numSamples = frames;
	// An input bus is passed only when the effect has inputs and the host gave an input array.
	data.numInputs = m_Effect.numInputs > 0 && inputs ? 1 : 0;
	data.numOutputs = 1;
	data.inputs = data.numInputs ? &in : nullptr;
	data.outputs = &out;
	data.inputParameterChanges = m_pInChanges;
	data.outputParameterChanges = m_pOutChanges;
	data.inputEvents = m_pEvents;
	data.processContext = haveContext ? &m_Context : nullptr;
	// Cleared before process, so takeOutputChanges sees only this block's reports.
	m_pOutChanges->clear ();
	m_pProcessor->process (data);
	// Cleared after process so the next block starts empty.
	m_pInChanges->clear ();
	m_pEvents->clear ();
	takeOutputChanges ();
	// Reported as continuous time in the next block's context.
	m_nContinuousTime += frames;
}

// Old hosts add the effect's output to what the buffers hold.
void Vst2Wrapper::processAccumulating (float** inputs, float** outputs, int32_t frames)
{
	const int32_t capacity = m_nBlockSize;
	// Needs the scratch buffer sized by resume; before that nothing is added.
	if (!outputs || frames <= 0 || m_Scratch.size () < static_cast<size_t> (2 * capacity))
		return;
	float* scratch[2] = {m_Scratch.data (), m_Scratch.data () + capacity};
	// A host block longer than the block size is split: 1000 frames with a size of 512 run as 512,
	// then 488.
	for (int32_t done = 0; done < frames;)
	{
		const int32_t n = std::min (capacity, frames - done);
		float* in[2] = {};
		for (int32_t c = 0; inputs && c < m_Effect.numInputs; ++c)
			in[c] = inputs[c] ? inputs[c] + done : nullptr;
		// Each chunk is a full replacing call, so pending events all go to the first chunk, their
		// offsets clamped to its end.
		processReplacing (inputs ? in : nullptr, scratch, n);
		for (int32_t c = 0; c < m_Effect.numOutputs; ++c)
			if (outputs[c])
				for (int32_t i = 0; i < n; ++i)
					outputs[c][done + i] += scratch[c][i];
		done += n;
	}
}

// Parameter values set since the last block, one point each at the block's start.
void Vst2Wrapper::takeParameterChanges ()
{
	// Clearing the summary flag first lets a block with no changes skip the scan over every
	// parameter.
	if (!m_bAnyToProcessor.exchange (false, std::memory_order_acquire))
		return;
	for (int32_t i = 0; i < m_nParams; ++i)
		if (m_pToProcessor[i].exchange (false, std::memory_order_acquire))
			m_pInChanges->set (m_pIds[i], m_pValues[i].load (std::memory_order_relaxed));
}

// What the processor reports (meters) is the host's to read and the controller's to show.
void Vst2Wrapper::takeOutputChanges ()
{
	const int32 count = m_pOutChanges->getParameterCount ();
	for (int32 q = 0; q < count; ++q)
	{
		IParamValueQueue* queue = m_pOutChanges->getParameterData (q);
		const int32 points = queue ? queue->getPointCount () : 0;
		int32 offset = 0;
		ParamValue value = 0;
		// Only a queue's last point is kept, the value at the end of the block.
		if (points <= 0 || queue->getPoint (points - 1, offset, value) != kResultOk)
			continue;
		const int32_t index = indexOf (queue->getParameterId ());
		// Identifiers the wrapper does not list are skipped.
		if (index < 0)
			continue;
		m_pValues[index].store (value, std::memory_order_relaxed);
		// The value is stored before its flag and the flag before the summary flag, each release,
		// so a reader that sees a flag sees the value.
		m_pToController[index].store (true, std::memory_order_release);
		m_bAnyToController.store (true, std::memory_order_release);
	}
}

// A process call without audio hands the processor what the host set while suspended, so that
// a state saved now holds it.
void Vst2Wrapper::flushParameters ()
{
	// Runs only while suspended and only when something is pending.
	if (m_bActive.load (std::memory_order_acquire) ||
	    !m_bAnyToProcessor.load (std::memory_order_acquire))
		return;
	takeParameterChanges ();
	// No buses and zero samples: the call carries parameter changes alone.
	ProcessData data {};
	data.processMode = m_nProcessMode;
	data.symbolicSampleSize = kSample32;
	data.inputParameterChanges = m_pInChanges;
	m_pProcessor->process (data);
	m_pInChanges->clear ();
}

bool Vst2Wrapper::updateLatency ()
{
	const auto latency = static_cast<int32_t> (m_pProcessor->getLatencySamples ());
	// An unchanged latency returns false and the host is not told.
	if (latency == m_Effect.initialDelay)
		return false;
	m_Effect.initialDelay = latency;
	host (audioMasterIOChanged);
	return true;
}

// Events

void Vst2Wrapper::receiveEvents (const VstEvents* events)
{
	if (!events)
		return;
	for (int32_t i = 0; i < events->numEvents; ++i)
	{
		const VstEvent* e = events->events[i];
		// Only MIDI events are taken; other event types are skipped.
		if (!e || e->type != kVstMidiType)
			continue;
		const auto& midi = *reinterpret_cast<const VstMidiEvent*> (e);
		const auto byte0 = static_cast<uint8> (midi.midiData[0]);
		// Data bytes are masked to seven bits.
		const auto d1 = static_cast<int16> (midi.midiData[1] & 0x7F);
		const auto d2 = static_cast<int16> (midi.midiData[2] & 0x7F);
		// System messages keep their whole status with channel 0; otherwise 0x93 splits into
		// status 0x90 and channel 3.
		const bool system = byte0 >= 0xF0;
		const auto status = static_cast<uint8> (system ? byte0 : byte0 & 0xF0);
		const auto channel = static_cast<int16> (system ? 0 : byte0 & 0x0F);

		Bridge::RawMidi raw;
		raw.status = status;
		raw.channel = channel;
		raw.data1 = d1;
		raw.data2 = d2;
		// Negative offsets and note lengths become zero.
		raw.offset = std::max (0, midi.deltaFrames);
		raw.live = (midi.flags & kVstMidiEventIsRealtime) != 0;
		raw.detune = static_cast<float> (midi.detune);
		raw.noteLength = std::max (0, midi.noteLength);
		raw.releaseVelocity = static_cast<int16> (midi.noteOffVelocity & 0x7F);
		Event event = Bridge::midiEvent (raw);
		queueEvent (event);
	}
}

// Kept in offset order, as VST 3 lists events; equal offsets keep the host's order.
void Vst2Wrapper::queueEvent (const Event& event)
{
	// Once the queue is full, further events are dropped.
	if (m_nPending >= kMaxEvents)
		return;
	int32_t at = m_nPending;
	// Insertion sort: later offsets move up one, and the strict comparison leaves a new event
	// behind those with an equal offset, so offsets 0, 10, 10 take a new 5 at position one.
	for (; at > 0 && m_pPending[at - 1].sampleOffset > event.sampleOffset; --at)
		m_pPending[at] = m_pPending[at - 1];
	m_pPending[at] = event;
	++m_nPending;
}

void Vst2Wrapper::takeEvents (int32_t frames)
{
	for (int32_t i = 0; i < m_nPending; ++i)
	{
		Event event = m_pPending[i];
		// Past the block's end means its last frame.
		event.sampleOffset = std::min (event.sampleOffset, frames - 1);
		m_pEvents->addEvent (event);
	}
	m_nPending = 0;
}

// Time information

bool Vst2Wrapper::readTimeInfo ()
{
	// The host returns a pointer to its time information, or null when it has none.
	const auto* info =
	    reinterpret_cast<const VstTimeInfo*> (host (audioMasterGetTime, 0, kTimeInfoWanted));
	if (!info)
		return false;
	ProcessContext& c = m_Context;
	c = {};
	// A rate that is not positive falls back to the wrapper's own.
	c.sampleRate = info->sampleRate > 0.0 ? info->sampleRate : m_dSampleRate;
	c.projectTimeSamples =
	    std::isfinite (info->samplePos) ? static_cast<TSamples> (info->samplePos) : 0;
	c.continousTimeSamples = m_nContinuousTime;
	// Continuous time is the one field always marked valid.
	c.state = ProcessContext::kContTimeValid;
	const int32_t flags = info->flags;
	if (flags & kVstTransportPlaying)
		c.state |= ProcessContext::kPlaying;
	if (flags & kVstTransportCycleActive)
		c.state |= ProcessContext::kCycleActive;
	if (flags & kVstTransportRecording)
		c.state |= ProcessContext::kRecording;
	// System time needs both its flag and a finite value.
	if ((flags & kVstNanosValid) && std::isfinite (info->nanoSeconds))
	{
		c.systemTime = static_cast<int64> (info->nanoSeconds);
		c.state |= ProcessContext::kSystemTimeValid;
	}
	if (flags & kVstPpqPosValid)
	{
		c.projectTimeMusic = info->ppqPos;
		c.state |= ProcessContext::kProjectTimeMusicValid;
	}
	if (flags & kVstTempoValid)
	{
		c.tempo = info->tempo;
		c.state |= ProcessContext::kTempoValid;
	}
	if (flags & kVstBarsValid)
	{
		c.barPositionMusic = info->barStartPos;
		c.state |= ProcessContext::kBarPositionValid;
	}
	if (flags & kVstCyclePosValid)
	{
		c.cycleStartMusic = info->cycleStartPos;
		c.cycleEndMusic = info->cycleEndPos;
		c.state |= ProcessContext::kCycleValid;
	}
	if (flags & kVstTimeSigValid)
	{
		c.timeSigNumerator = info->timeSigNumerator;
		c.timeSigDenominator = info->timeSigDenominator;
		c.state |= ProcessContext::kTimeSigValid;
	}
	if (flags & kVstSmpteValid)
	{
		c.smpteOffsetSubframes = info->smpteOffset; // both count 1/80 frames
		// An unknown rate constant gives a zero frame rate.
		c.frameRate = frameRate (info->smpteFrameRate);
		c.state |= ProcessContext::kSmpteValid;
	}
	if (flags & kVstClockValid)
	{
		c.samplesToNextClock = info->samplesToNextClock;
		c.state |= ProcessContext::kClockValid;
	}
	return true;
}

} // namespace Ferrowind::Vst2
