// The plug-in's life cycle and its audio calls: activation, processing with the block's events
// turned into VST 3 parameter points and events, the editor's edits on their way to the host,
// and the thread rules each entry point checks.

#include "clap/ClapPlugin.h"

#include "bridge/MidiEvent.h"
#include "clap/ClapEntryPoints.h"
#include "clap/ClapGui.h"

#include "pluginterfaces/vst/ivstmidicontrollers.h"
#include "pluginterfaces/vst/ivstprocesscontext.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace Ferrowind::Clap {

using namespace Steinberg;
using namespace Steinberg::Vst;
using Bridge::Role;

// The constructor records the constructing thread as the main thread only as a fallback; `init`
// records it again. It also allocates the gesture ring, the point list and the event list at their
// fixed capacities, so later blocks only write into storage that already exists.
ClapPlugin::ClapPlugin (const clap_host_t* host, const clap_plugin_descriptor_t* descriptor,
                        IPluginFactory* (*factory) (), const TUID classId)
: m_pHost (host), m_pFactory (factory), m_MainThread (std::this_thread::get_id ())
{
	// TUID is an array type, so it is copied byte by byte rather than assigned.
	std::memcpy (m_ClassId, classId, sizeof (TUID));
	m_Plugin.desc = descriptor;
	// plugin_data points back to this object, so `from` can recover it from the clap_plugin_t the
	// host passes to each entry point.
	m_Plugin.plugin_data = this;
	bindEntryPoints (m_Plugin);
	// -1 marks a MIDI control as moving no parameter; `readMidi` checks for an index of 0 or more
	// before using an entry.
	for (auto& entry : m_MidiMap)
		entry.store (-1, std::memory_order_relaxed);
	m_pGestures = std::make_unique<Gesture[]> (kGestureCapacity);
	m_Points.resize (kMaxPoints);
	m_pEvents = std::make_unique<Host::HostEventList> (kMaxEvents);
}

ClapPlugin::~ClapPlugin ()
{
	// The GUI goes first because its destructor calls `destroy`, which still reaches the bridge
	// through `bridge ()`.
	m_pGui.reset ();
	m_pBridge.reset ();
}

ClapPlugin* ClapPlugin::from (const clap_plugin_t* plugin)
{
	// A null plugin pointer gives null rather than being dereferenced.
	return plugin ? static_cast<ClapPlugin*> (plugin->plugin_data) : nullptr;
}

// Values: continuous parameters as their normalized value, stepped ones as the step's number
// (CLAP hosts truncate stepped values to whole numbers). CLAP's bypass is a switch, whatever
// steps the effect gives it.

int32_t ClapPlugin::steps (const Bridge::Parameter& p)
{
	// For example, a bypass with a stepCount of 0 gets 1, so CLAP sees it as 0 or 1. Any other
	// parameter without steps gets 0 and stays continuous.
	return p.stepCount > 0 ? p.stepCount : p.role == Role::Bypass ? 1 : 0;
}

double ClapPlugin::toClap (const Bridge::Parameter& p, double normalized)
{
	const int32_t n = steps (p);
	// With 4 steps, normalized 0.5 gives round(2.0) = 2, and 0.6 gives round(2.4) = 2. Continuous
	// values pass through unchanged.
	return n > 0 ? std::round (normalized * n) : normalized;
}

double ClapPlugin::toNormalized (const Bridge::Parameter& p, double value)
{
	const int32_t n = steps (p);
	if (n > 0)
		return std::clamp (std::round (value), 0.0, static_cast<double> (n)) / n;
	return std::clamp (value, 0.0, 1.0);
}

// Thread rules

void ClapPlugin::log (clap_log_severity severity, const std::string& message) const
{
	// Without the host's log extension, messages are dropped silently.
	if (m_pLog && m_pLog->log)
		m_pLog->log (m_pHost, severity, message.c_str ());
}

bool ClapPlugin::threadCheck (bool ok, const char* call) const
{
	if (ok)
		return true;
	// Only a misbehaving host gets here: the message may allocate.
	log (CLAP_LOG_HOST_MISBEHAVING, std::string (call) + " called on the wrong thread");
	return false;
}

bool ClapPlugin::onMainThread (const char* call) const
{
	// Uses the host's own check when it offers one. Otherwise the thread is compared with the id
	// recorded at construction or in `init`.
	const bool main = m_pThreadCheck ? m_pThreadCheck->is_main_thread (m_pHost)
	                                 : std::this_thread::get_id () == m_MainThread;
	return threadCheck (main, call);
}

bool ClapPlugin::onAudioThread (const char* call) const
{
	// Without the host's check any thread but the one that made the plug-in may be the audio
	// thread; some hosts render offline on their main thread, so that is allowed too.
	return threadCheck (!m_pThreadCheck || m_pThreadCheck->is_audio_thread (m_pHost), call);
}

bool ClapPlugin::mainOrAudioThread (const char* call) const
{
	// Without the host's check this always passes, like `onAudioThread`.
	return threadCheck (!m_pThreadCheck || m_pThreadCheck->is_main_thread (m_pHost) ||
	                        m_pThreadCheck->is_audio_thread (m_pHost),
	                    call);
}

// Life cycle

bool ClapPlugin::init ()
{
	// The check is used only when both of its functions exist, so the thread rules can call either
	// one without testing for null.
	m_pThreadCheck = hostExtension<clap_host_thread_check_t> (CLAP_EXT_THREAD_CHECK);
	if (m_pThreadCheck && (!m_pThreadCheck->is_main_thread || !m_pThreadCheck->is_audio_thread))
		m_pThreadCheck = nullptr;
	m_pLog = hostExtension<clap_host_log_t> (CLAP_EXT_LOG);
	// A second `init` is refused, because the bridge already exists.
	if (!onMainThread ("clap_plugin.init") || m_pBridge)
		return false;
	m_MainThread = std::this_thread::get_id ();
	m_pHostParams = hostExtension<clap_host_params_t> (CLAP_EXT_PARAMS);
	m_pHostLatency = hostExtension<clap_host_latency_t> (CLAP_EXT_LATENCY);
	// The factory reference is released right after `create`, whether or not the bridge was made.
	IPluginFactory* factory = m_pFactory ();
	m_pBridge = Bridge::EffectBridge::create (factory, m_ClassId, 0, this);
	if (factory)
		factory->release ();
	if (!m_pBridge)
		return false;
	// Prepared at once, so that a state or preset arrives at a set-up effect.
	if (!m_pBridge->setup (m_dSampleRate, 1024, m_nChannels, kRealtime))
		return false;
	// The latency after the first setup is the baseline that `activate` compares against, so the
	// host is told only of a real change.
	m_uReportedLatency = m_pBridge->latency ();
	readMidiMapping ();
	// The GUI is made only once the bridge exists, since ClapGui reaches the effect through
	// `bridge ()`.
	m_pGui = std::make_unique<ClapGui> (*this);
	return true;
}

void ClapPlugin::destroy ()
{
	// Deactivating first makes the effect inactive before the object is deleted; nothing may touch
	// this object after the delete.
	if (m_bActive)
		deactivate ();
	delete this;
}

bool ClapPlugin::activate (double sampleRate, uint32_t minFrames, uint32_t maxFrames)
{
	// `!(sampleRate > 0)` also rejects NaN. maxFrames is capped at INT32_MAX because setup and
	// process take it as int32_t. minFrames is checked only for order.
	if (!m_pBridge || m_bActive || !(sampleRate > 0) || maxFrames < 1 || maxFrames > INT32_MAX ||
	    minFrames > maxFrames)
		return false;
	// While this flag is set, `latencyChanged` does not ask for a restart; this function reports
	// the change itself.
	m_bActivating = true;
	m_pBridge->syncController ();
	const bool ok = m_pBridge->setup (sampleRate, static_cast<int32_t> (maxFrames), m_nChannels,
	                                  m_bOffline ? kOffline : kRealtime);
	if (ok)
	{
		m_dSampleRate = sampleRate;
		m_uMaxFrames = maxFrames;
		// Both buffers hold maxFrames samples, and `process` refuses any block longer than
		// m_uMaxFrames, so they are always long enough.
		m_Silence.assign (maxFrames, 0.0f);
		m_Discarded.assign (maxFrames, 0.0f);
		readMidiMapping ();
		m_pBridge->setActive (true);
		m_bActive = true;
		// The latency may change only now; the host hears of it before it reads it.
		const uint32_t latency = m_pBridge->latency ();
		// For example, if 0 was reported and setup now gives 64, the host is told, and 64 becomes
		// the new baseline.
		if (latency != m_uReportedLatency && m_pHostLatency && m_pHostLatency->changed)
			m_pHostLatency->changed (m_pHost);
		m_uReportedLatency = latency;
	}
	m_bActivating = false;
	return ok;
}

void ClapPlugin::deactivate ()
{
	if (!m_bActive)
		return;
	// Processing is cleared first, so a `process` call that arrives now returns an error instead
	// of running an inactive effect.
	m_bProcessing.store (false, std::memory_order_release);
	m_pBridge->setActive (false);
	m_bActive = false;
	m_pBridge->syncController ();
}

bool ClapPlugin::startProcessing ()
{
	if (!m_bActive)
		return false;
	m_bProcessing.store (true, std::memory_order_release);
	return true;
}

void ClapPlugin::stopProcessing () { m_bProcessing.store (false, std::memory_order_release); }

// VST 3 offers no way to clear the effect's histories on the audio thread; a reset leaves them
// (the next activation clears them).
void ClapPlugin::reset () {}

// The host's main-thread callback does the same turn as the GUI's timer and descriptors.
void ClapPlugin::onMainThread () { mainThreadTurn (); }

void ClapPlugin::mainThreadTurn ()
{
	if (m_pBridge)
		m_pBridge->syncController ();
}

// The parameters MIDI controllers move, as the effect maps them for VST 3 hosts (bus 0,
// channel 0).
void ClapPlugin::readMidiMapping ()
{
	// If the controller does not offer IMidiMapping, the pointer stays null and every entry
	// becomes -1.
	FUnknownPtr<IMidiMapping> mapping (m_pBridge->controller ());
	for (int c = 0; c < kMidiControls; ++c)
	{
		ParamID id = kNoParamId;
		// Slots 0 to 127 are the controller numbers themselves. Slots 128 and 129 stand for the
		// VST 3 aftertouch and pitch-bend controller numbers.
		const CtrlNumber number =
		    c == kAfterTouch  ? static_cast<CtrlNumber> (Steinberg::Vst::kAfterTouch)
		    : c == kPitchBend ? static_cast<CtrlNumber> (Steinberg::Vst::kPitchBend)
		                      : static_cast<CtrlNumber> (c);
		int32_t index = -1;
		if (mapping && mapping->getMidiControllerAssignment (0, 0, number, id) == kResultOk)
			index = m_pBridge->table ().indexOf (id);
		m_MidiMap[static_cast<size_t> (c)].store (index, std::memory_order_relaxed);
	}
}

// Processing

void ClapPlugin::addPoint (int32_t index, uint32_t offset, double normalized)
{
	// Points beyond kMaxPoints in one block are dropped without notice.
	if (m_nPoints < kMaxPoints)
		m_Points[static_cast<size_t> (m_nPoints++)] = {index, static_cast<int32_t> (offset),
		                                               normalized};
}

void ClapPlugin::readMidi (const clap_event_midi_t& midi, const clap_output_events_t* out)
{
	const uint32_t time = midi.header.time;
	const uint8_t byte0 = midi.data[0];
	// Data bytes are masked to 7 bits, so a controller number stays below 128 and fits the map.
	const auto d1 = static_cast<int16> (midi.data[1] & 0x7F);
	const auto d2 = static_cast<int16> (midi.data[2] & 0x7F);
	// For 0x93, status is 0x90 and channel is 3. Bytes 0xF0 and above keep the whole byte as
	// status and use channel 0.
	const bool system = byte0 >= 0xF0;
	const auto status = static_cast<uint8> (system ? byte0 : byte0 & 0xF0);
	const auto channel = static_cast<int16> (system ? 0 : byte0 & 0x0F);

	// Controllers the effect maps to parameters move them, as a VST 3 host would; the host
	// hears of the move but does not record it (the controller is what it records).
	int control = -1;
	double normalized = 0;
	if (status == 0xB0)
	{
		control = d1;
		// A controller value of 127 gives 1.0, and 64 gives about 0.504.
		normalized = d2 / 127.0;
	}
	else if (status == 0xD0)
	{
		control = kAfterTouch;
		normalized = d1 / 127.0;
	}
	else if (status == 0xE0)
	{
		control = kPitchBend;
		// The two bytes form a 14-bit value. The centre (d2 = 64, d1 = 0) is 8192 / 16383, about
		// 0.50003.
		normalized = (d2 * 128 + d1) / 16383.0;
	}
	const int32_t index =
	    control >= 0 ? m_MidiMap[static_cast<size_t> (control)].load (std::memory_order_relaxed)
	                 : -1;
	if (index >= 0)
	{
		addPoint (index, time, normalized);
		if (out && out->try_push)
		{
			const Bridge::Parameter& p = m_pBridge->table ()[index];
			clap_event_param_value_t value {};
			// CLAP_EVENT_DONT_RECORD tells the host not to record this value as automation.
			value.header = {sizeof value, time, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE,
			                CLAP_EVENT_DONT_RECORD};
			value.param_id = p.id;
			value.note_id = -1;
			value.port_index = -1;
			value.channel = -1;
			value.key = -1;
			value.value = toClap (p, normalized);
			out->try_push (out, &value.header);
		}
		// A mapped message only moves its parameter; it is not also passed to the effect as MIDI.
		return;
	}

	Bridge::RawMidi raw;
	raw.status = status;
	raw.channel = channel;
	raw.data1 = d1;
	raw.data2 = d2;
	raw.offset = static_cast<int32> (time);
	raw.live = (midi.header.flags & CLAP_EVENT_IS_LIVE) != 0;
	// Every message that moves no parameter goes to the effect as a VST 3 event built by
	// `midiEvent`.
	Event event = Bridge::midiEvent (raw);
	m_pEvents->addEvent (event);
}

void ClapPlugin::readTransport (const clap_event_transport_t& t)
{
	ProcessContext& c = m_Context;
	// The context is cleared each time, so fields missing from the latest transport are never left
	// over from an earlier block.
	c = {};
	c.sampleRate = m_dSampleRate;
	c.state = 0;
	if (t.flags & CLAP_TRANSPORT_IS_PLAYING)
		c.state |= ProcessContext::kPlaying;
	if (t.flags & CLAP_TRANSPORT_IS_RECORDING)
		c.state |= ProcessContext::kRecording;
	if (t.flags & CLAP_TRANSPORT_IS_LOOP_ACTIVE)
		c.state |= ProcessContext::kCycleActive;
	if (t.flags & CLAP_TRANSPORT_HAS_TEMPO)
	{
		c.tempo = t.tempo;
		c.state |= ProcessContext::kTempoValid;
	}
	if (t.flags & CLAP_TRANSPORT_HAS_TIME_SIGNATURE)
	{
		c.timeSigNumerator = t.tsig_num;
		c.timeSigDenominator = t.tsig_denom;
		c.state |= ProcessContext::kTimeSigValid;
	}
	if (t.flags & CLAP_TRANSPORT_HAS_BEATS_TIMELINE)
	{
		constexpr double beat = static_cast<double> (CLAP_BEATTIME_FACTOR);
		// Beat positions arrive as fixed point and are divided by CLAP_BEATTIME_FACTOR to get
		// quarter notes.
		c.projectTimeMusic = static_cast<double> (t.song_pos_beats) / beat;
		c.barPositionMusic = static_cast<double> (t.bar_start) / beat;
		c.cycleStartMusic = static_cast<double> (t.loop_start_beats) / beat;
		c.cycleEndMusic = static_cast<double> (t.loop_end_beats) / beat;
		c.state |= ProcessContext::kProjectTimeMusicValid | ProcessContext::kBarPositionValid |
		           ProcessContext::kCycleValid;
	}
	// For example, 2.0 seconds at 48000 Hz becomes sample 96000.
	if (t.flags & CLAP_TRANSPORT_HAS_SECONDS_TIMELINE)
		c.projectTimeSamples = static_cast<TSamples> (
		    std::llround (static_cast<double> (t.song_pos_seconds) /
		                  static_cast<double> (CLAP_SECTIME_FACTOR) * m_dSampleRate));
	m_bHaveContext = true;
}

void ClapPlugin::readEvents (const clap_input_events_t* in, const clap_output_events_t* out,
                             uint32_t frames)
{
	// Points and events are per block; each call starts both from empty.
	m_nPoints = 0;
	m_pEvents->clear ();
	const uint32_t count = in && in->size ? in->size (in) : 0;
	const auto& table = m_pBridge->table ();
	for (uint32_t i = 0; i < count; ++i)
	{
		const clap_event_header_t* header = in->get (in, i);
		if (!header || header->space_id != CLAP_CORE_EVENT_SPACE_ID)
			continue;
		// An offset past the block is its last frame.
		const uint32_t time = frames > 0 ? std::min (header->time, frames - 1) : 0;
		switch (header->type)
		{
			case CLAP_EVENT_PARAM_VALUE:
			{
				const auto& e = *reinterpret_cast<const clap_event_param_value_t*> (header);
				const int32_t index = table.indexOf (e.param_id);
				// Values for unknown ids, and values that are not finite, are ignored.
				if (index >= 0 && std::isfinite (e.value))
					addPoint (index, time, toNormalized (table[index], e.value));
				break;
			}
			case CLAP_EVENT_NOTE_ON:
			case CLAP_EVENT_NOTE_OFF:
			{
				const auto& e = *reinterpret_cast<const clap_event_note_t*> (header);
				// Keys outside 0 to 127, such as CLAP's -1 wildcard, are ignored.
				if (e.key < 0 || e.key > 127)
					break;
				// A channel of -1 becomes 0, and anything above 15 becomes 15.
				const auto channel = static_cast<int16> (std::clamp<int16_t> (e.channel, 0, 15));
				Event event {};
				event.sampleOffset = static_cast<int32> (time);
				event.flags = (header->flags & CLAP_EVENT_IS_LIVE) ? Event::kIsLive : 0;
				if (header->type == CLAP_EVENT_NOTE_ON)
				{
					event.type = Event::kNoteOnEvent;
					event.noteOn = {channel, e.key,    0.0f, static_cast<float> (e.velocity),
					                0,       e.note_id};
				}
				else
				{
					event.type = Event::kNoteOffEvent;
					event.noteOff = {channel, e.key, static_cast<float> (e.velocity), e.note_id,
					                 0.0f};
				}
				m_pEvents->addEvent (event);
				break;
			}
			case CLAP_EVENT_MIDI:
			{
				// The event is copied so its time can be clamped without writing to the host's
				// event.
				clap_event_midi_t midi = *reinterpret_cast<const clap_event_midi_t*> (header);
				midi.header.time = time;
				readMidi (midi, out);
				break;
			}
			case CLAP_EVENT_TRANSPORT:
				readTransport (*reinterpret_cast<const clap_event_transport_t*> (header));
				break;
			default: break;
		}
	}
}

// Editor edits, in the order they were made; a full ring drops the newest.
void ClapPlugin::pushGesture (uint16_t type, int32_t index, double value)
{
	// Head and tail are free-running unsigned counters, so head minus tail is the fill level even
	// after they wrap. Because 1024 divides 2^32, `% kGestureCapacity` picks the same slot on both
	// sides of a wrap.
	const uint32_t head = m_uGestureHead.load (std::memory_order_relaxed);
	if (head - m_uGestureTail.load (std::memory_order_acquire) >= kGestureCapacity)
		return;
	m_pGestures[head % kGestureCapacity] = {type, index, value};
	m_uGestureHead.store (head + 1, std::memory_order_release);
}

void ClapPlugin::sendGestures (const clap_output_events_t* out)
{
	const uint32_t head = m_uGestureHead.load (std::memory_order_acquire);
	uint32_t tail = m_uGestureTail.load (std::memory_order_relaxed);
	// Without an output queue, the gestures are still consumed; the tail advances past them and
	// they are lost.
	for (; tail != head; ++tail)
	{
		const Gesture& g = m_pGestures[tail % kGestureCapacity];
		if (!out || !out->try_push)
			continue;
		const Bridge::Parameter& p = m_pBridge->table ()[g.index];
		if (g.type == CLAP_EVENT_PARAM_VALUE)
		{
			clap_event_param_value_t value {};
			// Editor edits are stamped at frame 0, the start of the block.
			value.header = {sizeof value, 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0};
			value.param_id = p.id;
			value.note_id = -1;
			value.port_index = -1;
			value.channel = -1;
			value.key = -1;
			value.value = toClap (p, g.value);
			out->try_push (out, &value.header);
		}
		else
		{
			clap_event_param_gesture_t gesture {};
			gesture.header = {sizeof gesture, 0, CLAP_CORE_EVENT_SPACE_ID, g.type, 0};
			gesture.param_id = p.id;
			out->try_push (out, &gesture.header);
		}
	}
	// Publishing the tail lets `pushGesture` reuse the freed slots.
	m_uGestureTail.store (tail, std::memory_order_release);
}

clap_process_status ClapPlugin::process (const clap_process_t* process)
{
	// Fails when not active or processing, or when the block is longer than the buffers sized in
	// `activate`.
	if (!process || !m_bActive || !processing () || process->frames_count > m_uMaxFrames)
		return CLAP_PROCESS_ERROR;
	const uint32_t frames = process->frames_count;
	// The context is handed over only for blocks that carry a transport.
	m_bHaveContext = false;
	if (process->transport)
		readTransport (*process->transport);
	readEvents (process->in_events, process->out_events, frames);
	// Gestures follow the values that mapped MIDI controllers already pushed in this block.
	sendGestures (process->out_events);

	// Channels the host does not supply read from shared silence and write to a shared scratch
	// buffer. A mono host input leaves channel 1 silent.
	const float* in[2] = {m_Silence.data (), m_Silence.data ()};
	float* out[2] = {m_Discarded.data (), m_Discarded.data ()};
	if (process->audio_inputs_count > 0 && process->audio_inputs && process->audio_inputs[0].data32)
		for (uint32_t c = 0; c < std::min<uint32_t> (process->audio_inputs[0].channel_count,
		                                             static_cast<uint32_t> (m_nChannels));
		     ++c)
			if (process->audio_inputs[0].data32[c])
				in[c] = process->audio_inputs[0].data32[c];
	if (process->audio_outputs_count > 0 && process->audio_outputs &&
	    process->audio_outputs[0].data32)
	{
		clap_audio_buffer_t& bus = process->audio_outputs[0];
		// The outputs are written sample by sample, so no channel is marked constant.
		bus.constant_mask = 0;
		for (uint32_t c = 0;
		     c < std::min<uint32_t> (bus.channel_count, static_cast<uint32_t> (m_nChannels)); ++c)
			if (bus.data32[c])
				out[c] = bus.data32[c];
	}

	Bridge::EffectBridge::BlockInput input;
	input.points = m_Points.data ();
	input.pointCount = m_nPoints;
	input.events = m_pEvents.get ();
	input.context = m_bHaveContext ? &m_Context : nullptr;
	m_pBridge->process (in, out, static_cast<int32_t> (frames), input);
	// Events are cleared right away, so the next block or flush never sees them.
	m_pEvents->clear ();
	return CLAP_PROCESS_CONTINUE;
}

// The same path as a block, without audio: the effect takes the values at once.
void ClapPlugin::flush (const clap_input_events_t* in, const clap_output_events_t* out)
{
	// With 0 frames, every event's time becomes 0.
	readEvents (in, out, 0);
	sendGestures (out);
	Bridge::EffectBridge::BlockInput input;
	input.points = m_Points.data ();
	input.pointCount = m_nPoints;
	// No audio and 0 frames; only the parameter points are handed over here.
	m_pBridge->process (nullptr, nullptr, 0, input);
	m_pEvents->clear ();
	// When inactive, the controller is brought up to date at once with the values just applied.
	if (!m_bActive)
		m_pBridge->syncController ();
}

// The effect asks its host

void ClapPlugin::requestFlush ()
{
	// While processing, the next block carries the edits anyway.
	if (!processing () && m_pHostParams && m_pHostParams->request_flush)
		m_pHostParams->request_flush (m_pHost);
}

void ClapPlugin::beginEdit (int index)
{
	// The edit waits in the ring until the next `process` or `flush`; the flush request fetches it
	// when no blocks are running.
	pushGesture (CLAP_EVENT_PARAM_GESTURE_BEGIN, index, 0);
	requestFlush ();
}

void ClapPlugin::performEdit (int index, double normalized)
{
	pushGesture (CLAP_EVENT_PARAM_VALUE, index, normalized);
	requestFlush ();
}

void ClapPlugin::endEdit (int index)
{
	pushGesture (CLAP_EVENT_PARAM_GESTURE_END, index, 0);
	requestFlush ();
}

// A restart makes the host deactivate and activate again, and `activate` then reports the new
// latency.
void ClapPlugin::latencyChanged ()
{
	// While being activated the activation reports it; while active only a restart may.
	if (m_bActive && !m_bActivating && m_pHost->request_restart)
		m_pHost->request_restart (m_pHost);
}

void ClapPlugin::displayChanged ()
{
	// Both the values and their texts may have changed, so the host rereads both.
	if (m_pHostParams && m_pHostParams->rescan)
		m_pHostParams->rescan (m_pHost, CLAP_PARAM_RESCAN_VALUES | CLAP_PARAM_RESCAN_TEXT);
}

bool ClapPlugin::resizeView (int width, int height)
{
	// Without a GUI the resize is refused.
	return m_pGui && m_pGui->requestResize (width, height);
}

} // namespace Ferrowind::Clap
