/*
 * Runs the audio thread's side of the processor. Each process call first applies the writes the
 * main thread posted, then the block's parameter changes (presets first). It then clears the
 * outputs, plays a delayed bypass, hands whole buffers to the engine, or runs the engine frame by
 * frame with MIDI events, sample-accurate automation and a bypass crossfade. Automation lanes
 * opened by applyParameterChanges last one block: automate moves them each frame, and each return
 * path that can follow them calls flushAutomation to settle their final values. bypassBlock and
 * runFrames share one delay ring, so switching between them keeps the same delayed input.
 */
#include "host/Processor.h"

#include "host/CVSTMidiEventList.h"
#include "host/CVSTParamUpdateQueue.h"
#include "host/ValueMappings.h"

#include "pluginterfaces/base/ustring.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"

#include <algorithm>
#include <limits>
#include <cmath>
#include <xmmintrin.h>

namespace Rave2RAV3 {

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace Ferrowind::Engine;

namespace {

// Flush-to-zero and denormals-are-zero for the duration of one process call, on the thread
// that actually runs the audio; the host's own mode comes back afterwards.
class DenormalGuard
{
public:
	// The saved word is the host's complete mode, so the destructor restores it exactly, including
	// when those bits were already set.
	DenormalGuard () : m_uSaved (_mm_getcsr ()) { _mm_setcsr (m_uSaved | 0x8040); }
	~DenormalGuard () { _mm_setcsr (m_uSaved); }

private:
	unsigned m_uSaved;
};

// Velocities and controller values from 0..1; anything else a host sends is clamped.
int32 toMidi7 (double v)
{
	// Written as a negated comparison so that NaN, zero and negatives all give 0.
	if (!(v > 0.0))
		return 0;
	// Truncates rather than rounds: 0.5 gives 63 (63.5 cut down) and 0.999 gives 126; only 1.0 or
	// more reaches 127.
	return v >= 1.0 ? 127 : static_cast<int32> (v * 127.0);
}

// True only when a 32-bit pointer exists for each of the first `channels` channels; any channels
// beyond them are not checked.
bool channelsPresent (const AudioBusBuffers& bus, int32 channels)
{
	if (!bus.channelBuffers32 || bus.numChannels < channels)
		return false;
	for (int32 c = 0; c < channels; ++c)
		if (!bus.channelBuffers32[c])
			return false;
	return true;
}

// Whatever the block cannot play leaves silence, not what the buffers held before.
void clearOutputs (ProcessData& data)
{
	// An empty block or a missing output array leaves nothing to clear.
	if (data.numSamples <= 0 || !data.outputs)
		return;
	const auto frames = static_cast<size_t> (data.numSamples);
	for (int32 b = 0; b < data.numOutputs; ++b)
	{
		AudioBusBuffers& bus = data.outputs[b];
		for (int32 c = 0; c < bus.numChannels; ++c)
		{
			// Clears in whichever sample width the host announced; null channel pointers are
			// skipped.
			if (data.symbolicSampleSize == kSample64)
			{
				if (bus.channelBuffers64 && bus.channelBuffers64[c])
					std::fill_n (bus.channelBuffers64[c], frames, 0.0);
			}
			else if (bus.channelBuffers32 && bus.channelBuffers32[c])
				std::fill_n (bus.channelBuffers32[c], frames, 0.0f);
		}
		// One silence bit per channel, e.g. 2 channels give 0b11; from 64 channels on all bits are
		// set, since shifting a 64-bit 1 by 64 is undefined.
		if (bus.numChannels > 0)
			bus.silenceFlags =
			    bus.numChannels >= 64 ? ~uint64 (0) : (uint64 (1) << bus.numChannels) - 1;
	}
}

// The engine's fraction for a host value of a control.
float fractionOf (const CEngineControl& r, ParamValue value)
{
	// Every path (block values, lane steps, the final flush) goes through this, so one host value
	// maps to one fraction under the control's taper and range.
	return hostValueToFraction ({r.bLogTaper, r.bVoltOctaveTaper, r.fMin, r.fMax}, value);
}

} // namespace

tresult PLUGIN_API Processor::process (ProcessData& data)
{
	if (!m_pPlugIn)
		return kResultFalse;
	DenormalGuard denormals;
	// Every call advances the counter, including calls that return early, so host values are aged
	// by process calls, not by audio played.
	m_uBlock.fetch_add (1, std::memory_order_relaxed);

	// Posted writes go in before the block's parameter changes, so a host value arriving in the
	// same block overrides them.
	applyPendingCommands ();
	AudioBus* outBus = getAudioOutput (0);
	// With no output bus the count is 0, which the check below treats as unplayable.
	const int32 channels = outBus ? SpeakerArr::getChannelCount (outBus->getArrangement ()) : 0;

	// Parameter changes come first: hosts flush them in blocks without audio.
	applyParameterChanges (data);
	// Published only after the block's changes are in, so any latency they altered is the one
	// published.
	publishLatency ();

	const bool outputOnly = m_pPlugIn->m_bOutputOnly;
	const bool haveOutput =
	    data.numOutputs > 0 && data.outputs && channelsPresent (data.outputs[0], channels);
	const bool haveInput =
	    data.numInputs > 0 && data.inputs && channelsPresent (data.inputs[0], channels);
	// An unplayable block (more than stereo, 64-bit samples, missing buffers, no MIDI list) still
	// settles its automation lanes before it leaves silence.
	if (channels < 1 || channels > 2 || data.numSamples <= 0 || !haveOutput ||
	    (!outputOnly && !haveInput) || data.symbolicSampleSize != kSample32 || !m_pMidiEventList)
	{
		flushAutomation ();
		clearOutputs (data);
		return kResultOk;
	}

	HostTimeInfo info {};
	HostExchangeMessage message {};
	if (data.processContext)
	{
		const ProcessContext& context = *data.processContext;
		info.uSamplePosition =
		    static_cast<uint32> (static_cast<int64> (context.projectTimeSamples));
		// Seconds come from the sample position: e.g. 96000 samples at 48000 Hz give 2.0 s.
		info.dSeconds = static_cast<double> (info.uSamplePosition) *
		                (1.0 / static_cast<double> (m_pPlugIn->m_nSampleRate));
		info.dTempo = context.tempo;
		info.fTimeSigNumerator = static_cast<float> (context.timeSigNumerator);
		info.uTimeSigDenominator = static_cast<uint32> (context.timeSigDenominator);
		message.pHostInfo = &info;
		message.uCount = 0xFFFFFFFF;
		m_pPlugIn->hostExchange (kExchangeHostTime, &message);
	}
	// Set even without a process context, because runFrames sends this message each frame; the
	// time info then stays zeroed and counts from sample 0.
	message.uCount = 0xFFFFFFFF;

	// Output-only engines have no input to pass through, so bypass does not apply to them.
	const bool bypass = !outputOnly && m_bBypass.load (std::memory_order_relaxed);
	bool crossfade = false;
	if (m_bSmooth && !outputOnly)
	{
		// Before the first sound, bypass simply is as it is set.
		if (m_bFresh)
		{
			// On the first block nothing fades: the engine starts stopped and fully dry if
			// bypassed, fully wet otherwise.
			m_bEngineStopped = bypass;
			m_dWet = bypass ? 0.0 : 1.0;
			m_bFresh = false;
		}
		// Leaving a bypass whose fade-out finished: the engine runs unheard for the warm-up frames
		// before it fades back in.
		if (!bypass && m_bEngineStopped)
		{
			m_bEngineStopped = false;
			m_nWarmUp = m_nWarmUpFrames;
		}
		// The crossfade stays on while bypassed and until the fade-in reaches a wet weight of 1.
		crossfade = bypass || m_dWet < 1.0;
		// Fully faded out: only the delayed input is heard, the engine merely listens, and the
		// meters report zero.
		if (bypass && m_bEngineStopped)
		{
			flushAutomation ();
			bypassBlock (data, channels, true);
			writeMeters (data, true);
			return kResultOk;
		}
	}
	else if (bypass)
	{
		// Without smoothing, bypass switches at once and the engine does not run.
		bypassBlock (data, channels, false);
		writeMeters (data, true);
		return kResultOk;
	}

	m_pMidiEventList->setEventList (data.inputEvents);
	// Whole-buffer engines see each control's last value for the entire block, and no peaks are
	// gathered, so the meters report zero.
	if (m_pPlugIn->m_bProcessBuffers)
	{
		flushAutomation ();
		runWholeBuffers (data, channels);
		writeMeters (data, true);
		return kResultOk;
	}
	runFrames (data, channels, info, message, crossfade);
	writeMeters (data, false);
	return kResultOk;
}

bool Processor::auxiliaryBus (ProcessData& data, AudioBusBuffers*& bus)
{
	AudioBus* aux = getAudioInput (1);
	// Needs the aux flag, an active second input bus, and a host channel array with at least one
	// channel.
	if (!m_bHasAuxInput || !aux || !aux->isActive () || data.numInputs < 2 || !data.inputs ||
	    !data.inputs[1].channelBuffers32 || data.inputs[1].numChannels < 1)
		return false;
	bus = &data.inputs[1];
	return true;
}

void Processor::runWholeBuffers (ProcessData& data, int32 channels)
{
	AudioBusBuffers* aux = nullptr;
	// The side input is handed over before the main buffers, so the engine already has it when it
	// processes them.
	if (auxiliaryBus (data, aux))
	{
		AuxInputInfo info;
		info.ppBuffers = aux->channelBuffers32;
		info.uChannels = static_cast<uint32> (aux->numChannels);
		m_pPlugIn->processAuxInput (&info);
	}
	float* silent[2] = {nullptr, nullptr};
	float** in = nullptr;
	if (m_pPlugIn->m_bOutputOnly)
	{
		// The buffers cover the longest block announced in setupProcessing.
		const auto frames = static_cast<size_t> (data.numSamples);
		// Two channels of silence need 2 × frames floats: a 512-frame block needs 1024.
		if (m_SilentInput.size () < 2 * frames)
			return;
		silent[0] = m_SilentInput.data ();
		silent[1] = m_SilentInput.data () + frames;
		in = silent;
	}
	else
		in = data.inputs[0].channelBuffers32;
	m_pPlugIn->processBuffers (in, data.outputs[0].channelBuffers32, static_cast<uint32> (channels),
	                           data.numSamples);
}

void Processor::runFrames (ProcessData& data, int32 channels, HostTimeInfo& info,
                           HostExchangeMessage& message, bool crossfade)
{
	const bool bypass = m_bBypass.load (std::memory_order_relaxed);
	uint32 latency = m_uEngineLatency.load (std::memory_order_relaxed);
	// The dry read must stay inside the ring: at most 4095 frames back in a 4096-slot buffer.
	if (latency > kBypassDelaySize - 1)
		latency = kBypassDelaySize - 1;
	IEventList* events = data.inputEvents;
	const int32 eventCount = events ? events->getEventCount () : 0;
	int32 eventIndex = 0;
	Event event {};
	// Events are taken in list order, each dispatched when the frame reaches its sampleOffset.
	bool haveEvent = eventCount > 0 && events->getEvent (0, event) == kResultOk;

	const bool outputOnly = m_pPlugIn->m_bOutputOnly;
	float* const* in = outputOnly ? nullptr : data.inputs[0].channelBuffers32;
	float* const* out = data.outputs[0].channelBuffers32;
	// The size is a power of two, so `& mask` wraps an index: 4096 & 4095 is 0.
	const uint32 mask = kBypassDelaySize - 1;
	const double secondsPerSample = 1.0 / static_cast<double> (m_pPlugIn->m_nSampleRate);

	AudioBusBuffers* aux = nullptr;
	const bool haveAux = auxiliaryBus (data, aux);
	float auxFrame[2] = {0.0f, 0.0f};
	AuxInputInfo auxInfo;
	auxInfo.pFrame = auxFrame;
	auxInfo.uChannels = haveAux ? static_cast<uint32> (aux->numChannels) : 0;

	// The meters report each block's peak: a last frame alone misses a block-periodic signal.
	const size_t meters = m_MeterVars.size ();
	const float* const* meterVars = m_MeterVars.data ();
	float* const peaks = m_MeterPeaks.data ();
	// Peaks start at zero each block, so a silent block reports 0.
	std::fill_n (peaks, meters, 0.0f);

	float inFrame[2];
	float outFrame[2];
	for (int32 i = 0; i < data.numSamples; ++i)
	{
		if (haveAux)
		{
			auxFrame[0] = aux->channelBuffers32[0][i];
			// A mono side input gives 0 for the second sample.
			auxFrame[1] = aux->numChannels == 2 ? aux->channelBuffers32[1][i] : 0.0f;
			m_pPlugIn->processAuxInput (&auxInfo);
		}
		// Events go before automation and processFrame, so a note at frame i sounds from frame i.
		while (haveEvent && event.sampleOffset == i)
		{
			dispatchMidiEvent (event);
			++eventIndex;
			haveEvent =
			    eventIndex < eventCount && events->getEvent (eventIndex, event) == kResultOk;
		}
		if (m_nLanes > 0)
			automate (i);
		// Cleared per frame so a mono block leaves 0 in the unused slot and output-only engines
		// get silence.
		inFrame[0] = inFrame[1] = 0.0f;
		outFrame[0] = outFrame[1] = 0.0f;
		if (!outputOnly)
		{
			for (int32 c = 0; c < channels; ++c)
			{
				inFrame[c] = in[c][i];
				// Input enters the delay ring even when no crossfade runs, so a later bypass
				// starts with history.
				m_pBypassDelay[c][m_uBypassWrite] = in[c][i];
			}
			m_uBypassWrite = (m_uBypassWrite + 1) & mask;
		}
		m_pPlugIn->processFrame (inFrame, outFrame, static_cast<uint32> (channels),
		                         static_cast<uint32> (channels));
		if (crossfade)
		{
			// Between the engine and the input delayed as the engine delays it.
			if (bypass)
				m_dWet = std::max (0.0, m_dWet - m_dWetStep);
			else if (m_nWarmUp > 0)
				--m_nWarmUp;
			else
				m_dWet = std::min (1.0, m_dWet + m_dWetStep);
			// `written` is the slot just filled; stepping back by the latency gives the delayed
			// input, e.g. written 10 with latency 64 reads slot (10 − 64) & 4095 = 4042, and
			// latency 0 reads the current sample.
			const uint32 written = (m_uBypassWrite - 1) & mask;
			for (int32 c = 0; c < channels; ++c)
			{
				const float dry = m_pBypassDelay[c][(written - latency) & mask];
				// Linear mix: wet 0.25, engine 0.8 and dry 0.4 give 0.4 + 0.25 × 0.4 = 0.5.
				outFrame[c] = static_cast<float> (dry + m_dWet * (outFrame[c] - dry));
			}
		}
		for (size_t m = 0; m < meters; ++m)
		{
			// NaN compares false and is left out.
			const float level = meterVars[m] ? std::fabs (*meterVars[m]) : 0.0f;
			if (level > peaks[m])
				peaks[m] = level;
		}
		out[0][i] = outFrame[0];
		if (channels == 2)
			out[1][i] = outFrame[1];
		// Time advances after each frame and is sent per frame, so the engine sees a
		// sample-accurate position.
		info.uSamplePosition += 1;
		info.dSeconds = static_cast<double> (info.uSamplePosition) * secondsPerSample;
		m_pPlugIn->hostExchange (kExchangeHostTime, &message);
	}
	// Faded out: the engine rests until the bypass ends.
	if (crossfade && bypass && m_dWet == 0.0)
		m_bEngineStopped = true;
	flushAutomation ();
}

void Processor::bypassBlock (ProcessData& data, int32 channels, bool listen)
{
	// With `listen`, the engine runs resting while it hears the input; the flag is cleared at the
	// end either way.
	if (listen)
		m_pPlugIn->m_nOptions[kOptionResting] = 1;
	float inFrame[2] = {0.0f, 0.0f};
	float outFrame[2];
	const uint32 mask = kBypassDelaySize - 1;
	uint32 latency = m_uEngineLatency.load (std::memory_order_relaxed);
	if (latency > mask)
		latency = mask;
	float* const* in = data.inputs[0].channelBuffers32;
	float* const* out = data.outputs[0].channelBuffers32;
	for (int32 i = 0; i < data.numSamples; ++i)
	{
		// The read index is taken before the write, so with latency 0 it is the slot about to be
		// written, and the output is the current sample.
		const uint32 read = (m_uBypassWrite - latency) & mask;
		for (int32 c = 0; c < channels; ++c)
		{
			// Read before write so that a latency of 0 is a plain copy.
			const float x = in[c][i];
			m_pBypassDelay[c][m_uBypassWrite] = x;
			out[c][i] = m_pBypassDelay[c][read];
			inFrame[c] = x;
		}
		m_uBypassWrite = (m_uBypassWrite + 1) & mask;
		if (listen)
			m_pPlugIn->processFrame (inFrame, outFrame, static_cast<uint32> (channels),
			                         static_cast<uint32> (channels));
	}
	m_pPlugIn->m_nOptions[kOptionResting] = 0;
}

bool Processor::applyParameterChanges (ProcessData& data)
{
	IParameterChanges* changes = data.inputParameterChanges;
	if (!changes)
		return false;
	const int32 count = changes->getParameterCount ();
	bool applied = false;
	// A preset chosen in the block comes before the block's other values, which may change
	// what it set.
	for (int32 i = 0; i < count; ++i)
	{
		IParamValueQueue* queue = changes->getParameterData (i);
		int32 offset = 0;
		ParamValue value = 0;
		// Only the preset queue's last point counts; values are clamped to 0..1.
		if (queue && queue->getParameterId () == ParamId::kPresets && queue->getPointCount () > 0 &&
		    queue->getPoint (queue->getPointCount () - 1, offset, value) == kResultOk &&
		    std::isfinite (value))
			applyPresetFromHost (std::clamp (value, 0.0, 1.0));
	}
	for (int32 i = 0; i < count; ++i)
	{
		IParamValueQueue* queue = changes->getParameterData (i);
		if (!queue || queue->getParameterId () == ParamId::kPresets)
			continue;
		const int32 points = queue->getPointCount ();
		if (points <= 0)
			continue; // later changes of the block still count
		int32 offset = 0;
		ParamValue value = 0;
		if (queue->getPoint (points - 1, offset, value) != kResultOk)
			continue;
		if (!std::isfinite (value))
			continue;
		// Non-finite values were skipped above; the rest are clamped to 0..1.
		value = value < 0.0 ? 0.0 : (value > 1.0 ? 1.0 : value);
		applied = true;

		const ParamID id = queue->getParameterId ();
		// With smoothing, a control's points are followed by automate rather than applied here.
		if (m_bSmooth && m_pLanes && id < m_uControlCount && m_pPlugIn->control (id))
		{
			// Followed point by point while the block runs (automate).
			AutomationLane& lane = m_pLanes[m_nLanes++];
			const double before = m_pHostValue[id];
			lane.position = id;
			lane.queue = queue;
			lane.points = points;
			lane.next = 0;
			// A toFrame of -1 makes automate load the first point on frame 0.
			lane.toFrame = -1;
			// -1 marks "no earlier host value"; automate replaces it with the first point's value,
			// which then holds from the block's start.
			lane.toValue = std::isnan (before) ? -1.0 : before;
			lane.applied = lane.toValue;
			lane.list = m_pPlugIn->control (id)->uDataType == kDataTypeUnsigned;
			continue;
		}
		if (id < m_uControlCount && m_pPlugIn->control (id))
		{
			CEngineControl* r = m_pPlugIn->control (id);
			const float fraction = fractionOf (*r, value);
			// Queue-using engines get all the block's points through the update queue; otherwise
			// the pointer is cleared so that no queue prepared for an earlier block is read.
			if (m_bUseQueues && m_pParamQueues && m_pParamQueues[id])
			{
				m_pParamQueues[id]->prepareBlock (data.numSamples, queue, points);
				r->pUpdateQueue = m_pParamQueues[id].get ();
			}
			else
				r->pUpdateQueue = nullptr;
			// The last point is also set directly, so the engine stores the block's final value.
			m_pPlugIn->setControlNormalized (id, fraction, false);
			refreshShadow (id);
			settleHostValue (id, value);
			continue;
		}
		// Buttons, the joystick, bypass and the MIDI-style parameters take only the last point.
		applyControlChange (id, value);
		settleHostValue (id, value);
	}
	return applied;
}

void Processor::automate (int32 frame)
{
	for (int32 k = 0; k < m_nLanes; ++k)
	{
		AutomationLane& lane = m_pLanes[k];
		// Past the segment's end: the next one starts at its point.
		while (frame > lane.toFrame && lane.next < lane.points)
		{
			int32 offset = 0;
			ParamValue value = 0;
			if (lane.queue->getPoint (lane.next++, offset, value) != kResultOk ||
			    !std::isfinite (value))
				continue;
			lane.fromFrame = lane.toFrame;
			lane.fromValue = lane.toValue;
			// A segment spans at least one frame: two points at offset 0 end at frames 0 and 1, so
			// span is never zero.
			lane.toFrame = std::max (offset, lane.toFrame + 1);
			lane.toValue = std::clamp (value, 0.0, 1.0);
			// Nothing known before the first point: it holds from the block's start.
			if (lane.fromValue < 0.0)
				lane.fromValue = lane.toValue;
		}
		// No valid point has been read yet, so there is nothing to apply.
		if (lane.toValue < 0.0)
			continue;
		const int32 span = lane.toFrame - lane.fromFrame;
		double v = lane.toValue;
		int rampFrames = 0; // a step: the engine glides
		if (frame < lane.toFrame && !lane.list)
		{
			// E.g. from 0.2 at frame 0 to 0.6 at frame 100, frame 25 gives 0.2 + 0.4 × 25 / 100 =
			// 0.3.
			v = lane.fromValue +
			    (lane.toValue - lane.fromValue) * double (frame - lane.fromFrame) / double (span);
			rampFrames = 1;
		}
		else if (frame < lane.toFrame)
			v = lane.fromValue;
		// An unchanged value makes no engine call.
		if (v == lane.applied)
			continue;
		if (span > 1 && !lane.list)
			rampFrames = 1;
		lane.applied = v;
		const float fraction = fractionOf (*m_pPlugIn->control (lane.position), v);
		// The ramp option is set only around this one write; other writes keep the engine's
		// default.
		m_pPlugIn->m_nOptions[kOptionRampFrames] = rampFrames;
		m_pPlugIn->setControlNormalized (lane.position, fraction, false);
		m_pPlugIn->m_nOptions[kOptionRampFrames] = 0;
	}
}

void Processor::flushAutomation ()
{
	// The block ends, or runs no frames: every control ends at its last point.
	for (int32 k = 0; k < m_nLanes; ++k)
	{
		AutomationLane& lane = m_pLanes[k];
		int32 offset = 0;
		ParamValue value = 0;
		if (lane.queue->getPoint (lane.points - 1, offset, value) == kResultOk &&
		    std::isfinite (value))
		{
			value = std::clamp (value, 0.0, 1.0);
			if (value != lane.applied)
				m_pPlugIn->setControlNormalized (
				    lane.position, fractionOf (*m_pPlugIn->control (lane.position), value), false);
			// Recording the value lets next block's lanes start from it; settleHostValue then lets
			// the controller drop its pending value.
			m_pHostValue[lane.position] = value;
			refreshShadow (lane.position);
			settleHostValue (lane.position, value);
			continue;
		}
		// An unreadable last point still updates the shadow to what the engine holds.
		refreshShadow (lane.position);
	}
	// Each block starts with no lanes.
	m_nLanes = 0;
}

void Processor::applyControlChange (ParamID id, ParamValue v)
{
	switch (id)
	{
		case ParamId::kButton:
		case ParamId::kButton + 1:
		case ParamId::kButton + 2: m_pPlugIn->controlChanged (50 + (id - ParamId::kButton)); return;
		case ParamId::kJoystickX:
			// Maps 0..1 to −1..1: 0.75 gives 0.5.
			m_pPlugIn->setJoystickX (static_cast<float> (2.0 * v - 1.0), true);
			refreshShadow (m_uControlCount);
			return;
		case ParamId::kJoystickY:
			m_pPlugIn->setJoystickY (static_cast<float> (2.0 * v - 1.0), true);
			refreshShadow (m_uControlCount);
			return;
		// Any nonzero value turns bypass on.
		case ParamId::kBypass: m_bBypass.store (v != 0.0, std::memory_order_relaxed); return;
		case ParamId::kPitchBend:
		{
			const double b = 2.0 * v - 1.0;
			// 0 gives −8192, 1 gives 8191 and 0.5 gives 0; other values truncate b × 8191.
			const int value = b == -1.0 ? -8192 : static_cast<int> (b * 8191.0);
			m_pPlugIn->pitchBend (0, value, static_cast<float> (b));
			return;
		}
		case ParamId::kModWheel: m_pPlugIn->modWheel (0, static_cast<uint32> (toMidi7 (v))); return;
		case ParamId::kVolume:
			m_pPlugIn->midiMessage (0, 0xB0, 7, static_cast<uint8> (toMidi7 (v)));
			return;
		case ParamId::kPan:
			m_pPlugIn->midiMessage (0, 0xB0, 10, static_cast<uint8> (toMidi7 (v)));
			return;
		case ParamId::kExpression:
			m_pPlugIn->midiMessage (0, 0xB0, 11, static_cast<uint8> (toMidi7 (v)));
			return;
		// Sustain is a switch: above 0.5 is on.
		case ParamId::kSustain: m_pPlugIn->midiMessage (0, 0xB0, 64, v > 0.5 ? 127 : 0); return;
		case ParamId::kChannelPressure:
			m_pPlugIn->midiMessage (0, 0xD0, static_cast<uint8> (toMidi7 (v)), 0);
			return;
		case ParamId::kAllNotesOff: m_pPlugIn->noteOff (0, 0, 0, true); return;
		default: return;
	}
}

void Processor::dispatchMidiEvent (const Event& event)
{
	if (CVSTMidiEventList::dispatchNoteEvent (*m_pPlugIn, event))
		return;
	switch (event.type)
	{
		case Event::kChordEvent:
		{
			// A raw MIDI message packed into a chord event tagged by its text.
			const ChordEvent& chord = event.chord;
			// Nine characters include the terminating null, so the text must equal the tag
			// exactly.
			static const char kTag[] = "VURIMIDI";
			if (!chord.text)
				return;
			for (int k = 0; k < 9; ++k)
				if (chord.text[k] != static_cast<TChar> (kTag[k]))
					return;
			// The chord fields carry the bytes of a MIDI message: channel, status and two data
			// bytes.
			const auto channel = static_cast<uint8> (chord.root);
			const auto status = static_cast<uint8> (chord.bassNote);
			const auto data1 = static_cast<uint8> (chord.mask);
			const auto data2 = static_cast<uint8> (chord.textLen);
			if (status == 0xB0 && data1 == 1)
				m_pPlugIn->modWheel (channel, data2);
			else if (status == 0xB0 && data1 == 123)
				m_pPlugIn->noteOff (channel, 0, 0, true);
			else if (status == 0xF8)
				m_pPlugIn->midiClock ();
			else if (status == 0xE0)
			{
				// 14 bits with data1 as the low 7 and data2 as the high 7, centred: data2 64,
				// data1 0 give 0; both 0 give −8192, whose float is held at −1.0.
				const int value = ((data2 & 0x7F) * 128 + (data1 & 0x7F)) - 8192;
				m_pPlugIn->pitchBend (channel, value,
				                      static_cast<float> (value < -8191 ? -8191 : value) / 8191.0f);
			}
			else if (m_pPlugIn->m_bWantAllMidi)
				m_pPlugIn->midiMessage (channel, status, data1, data2);
			return;
		}
		default: return;
	}
}

void Processor::writeMeters (ProcessData& data, bool silent)
{
	IParameterChanges* out = data.outputParameterChanges;
	if (!out)
		return;
	const int32 lastOffset = data.numSamples > 0 ? data.numSamples - 1 : 0;
	for (size_t k = 0; k < m_MeterPositions.size (); ++k)
	{
		const int32 m = m_MeterPositions[k];
		const CEngineControl* r = m_pPlugIn->control (static_cast<uint32> (m));
		// Meters get distinct offsets capped at the last frame: 4 meters in a 2-frame block use
		// offsets 0, 1, 1, 1.
		const int32 offset =
		    static_cast<int32> (k) < lastOffset ? static_cast<int32> (k) : lastOffset;
		if (!r)
			continue;
		int32 index = 0;
		IParamValueQueue* queue = out->addParameterData (static_cast<ParamID> (m), index);
		if (!queue || !r->pMeterVar)
			continue;
		// Hosts want 0..1.
		const float level = silent ? 0.0f : std::min (m_MeterPeaks[k], 1.0f);
		queue->addPoint (offset, level, index);
	}
}

void Processor::applyPendingCommands ()
{
	// Several loads may have been posted since the last block; each control takes only the
	// last write, so the work of one block stays bounded by the number of controls. The shadows
	// show the writes before the main thread gets the box back, so that a state saved meanwhile
	// already holds them.
	const bool taken =
	    m_pMailbox && m_pMailbox->take ([this] (uint32 slot, const EngineCommand& command) {
		    // Each slot keeps only the latest command taken, replacing any earlier one of this
		    // call.
		    m_pPending[slot] = command;
		    m_pPendingSet[slot] = true;
		    float value = 0;
		    if (storedValue (command, value))
			    storeShadow (slot, value);
	    });
	if (!taken)
		return;
	// Slots are applied in order, at most one command each.
	for (uint32 slot = 0; slot < m_pMailbox->slotCount (); ++slot)
	{
		if (!m_pPendingSet[slot])
			continue;
		m_pPendingSet[slot] = false;
		applyEngineCommand (m_pPending[slot]);
		// Refreshed after applying, so the shadow holds what the engine actually stored.
		refreshShadow (slot);
		// The engine no longer holds the host's last value: the next automation point of this
		// control applies even if it repeats that value.
		if (m_pHostValue && slot < m_uControlCount)
			m_pHostValue[slot] = std::numeric_limits<double>::quiet_NaN ();
	}
}

} // namespace Rave2RAV3
