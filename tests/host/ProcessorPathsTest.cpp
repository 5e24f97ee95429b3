// The host layer's audio path against an engine that records its calls: parameter rows, MIDI,
// time information, meters and the engine options the amplifier does not use.

#include "tests/host/RecordingEngine.h"

#include "engine/ParameterIds.h"
#include "host/CVSTMidiEventList.h"
#include "host/CVSTParamUpdateQueue.h"
#include "host/Processor.h"
#include "sdk/hosting/HostEventList.h"
#include "sdk/hosting/HostParameterChanges.h"
#include "sdk/hosting/PlugInstance.h"

#include "public.sdk/source/common/memorystream.h"
#include "public.sdk/source/vst/hosting/hostclasses.h"
#include "pluginterfaces/base/ustring.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

using namespace Ferrowind::Engine;

namespace Rave2RAV3::Test {
namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;
using Ferrowind::Host::HostEventList;
using Ferrowind::Host::HostParameterChanges;
namespace ParamId = Ferrowind::ParamId;

class ProcessorPaths : public ::testing::Test
{
protected:
	// Captures the engine the factory just made through s_pLast, then runs initialize, bus
	// arrangement, a 512-frame 48000 Hz setup and activation in that order. Tests needing other
	// options set the static flags and do these steps themselves.
	void start (int32 channels = 2)
	{
		processor = new Processor (&RecordingEngine::create);
		engine = RecordingEngine::s_pLast;
		ASSERT_EQ (processor->initialize (&host), kResultOk);
		SpeakerArrangement arr = channels == 1 ? SpeakerArr::kMono : SpeakerArr::kStereo;
		ASSERT_EQ (processor->setBusArrangements (&arr, 1, &arr, 1), kResultOk);
		ProcessSetup setup {kRealtime, kSample32, 512, 48000};
		ASSERT_EQ (processor->setupProcessing (setup), kResultOk);
		ASSERT_EQ (processor->setActive (true), kResultOk);
		this->channels = channels;
	}
	// Resets the static engine options so one test's choice cannot leak into the next.
	void TearDown () override
	{
		if (processor)
		{
			processor->setActive (false);
			processor->terminate ();
			processor->release ();
		}
		RecordingEngine::s_bProcessBuffers = RecordingEngine::s_bOutputOnly = false;
		RecordingEngine::s_bAuxInput = false;
		RecordingEngine::s_bSmoothLevel = false;
	}

	// Inputs hold 0.25 and outputs −9, so output the engine never wrote stands out. Output changes
	// are cleared before processing, and input changes and events after, so each call sees only
	// what the test queued.
	tresult run (int32 frames, ProcessContext* context = nullptr)
	{
		for (auto& ch : in)
			ch.assign (frames, 0.25f);
		for (auto& ch : out)
			ch.assign (frames, -9.0f);
		float* ip[2] = {in[0].data (), in[1].data ()};
		float* op[2] = {out[0].data (), out[1].data ()};
		AudioBusBuffers inBus {};
		inBus.numChannels = channels;
		inBus.channelBuffers32 = ip;
		AudioBusBuffers outBus {};
		outBus.numChannels = channels;
		outBus.channelBuffers32 = op;
		ProcessData data {};
		data.numSamples = frames;
		data.symbolicSampleSize = kSample32;
		data.numInputs = 1;
		data.numOutputs = 1;
		data.inputs = &inBus;
		data.outputs = &outBus;
		data.inputParameterChanges = changes;
		data.outputParameterChanges = outChanges;
		data.inputEvents = events;
		data.processContext = context;
		outChanges->clear ();
		const tresult result = processor->process (data);
		changes->clear ();
		events->clear ();
		return result;
	}

	// Matches a whole recorded line exactly, spacing and number format included.
	bool called (const std::string& line) const
	{
		return std::find (engine->calls.begin (), engine->calls.end (), line) !=
		       engine->calls.end ();
	}

	HostApplication host;
	Processor* processor = nullptr;
	RecordingEngine* engine = nullptr;
	int32 channels = 2;
	std::vector<float> in[2], out[2];
	IPtr<HostParameterChanges> changes = owned (new HostParameterChanges);
	IPtr<HostParameterChanges> outChanges = owned (new HostParameterChanges);
	IPtr<HostEventList> events = owned (new HostEventList);
};

TEST_F (ProcessorPaths, FixedParameterRowsReachTheEngine)
{
	start ();
	// One row per fixed parameter, each processed in its own 16-frame block. Pitch bend 0.75 gives
	// 0.75 × 16383 ≈ 12287 − 8192 = 4095, shown as 0.5. Volume 0.5 maps to 63 and expression 0.1
	// to 12, while sustain is on at 0.6 but off at 0.5.
	struct Case
	{
		ParamID id;
		double value;
		const char* call;
	} cases[] = {
	    {ParamId::kButton + 0, 0.0, "changed 50"},
	    {ParamId::kButton + 1, 0.7, "changed 51"},
	    {ParamId::kButton + 2, 1.0, "changed 52"},
	    {ParamId::kPitchBend, 0.0, "pitchBend 0 -8192 -1.0000"},
	    {ParamId::kPitchBend, 1.0, "pitchBend 0 8191 1.0000"},
	    {ParamId::kPitchBend, 0.75, "pitchBend 0 4095 0.5000"},
	    {ParamId::kModWheel, 1.0, "modWheel 0 127"},
	    {ParamId::kVolume, 0.5, "midi 0 176 7 63"},
	    {ParamId::kPan, 1.0, "midi 0 176 10 127"},
	    {ParamId::kExpression, 0.1, "midi 0 176 11 12"},
	    {ParamId::kSustain, 0.6, "midi 0 176 64 127"},
	    {ParamId::kSustain, 0.5, "midi 0 176 64 0"},
	    {ParamId::kChannelPressure, 1.0, "midi 0 208 127 0"},
	    {ParamId::kAllNotesOff, 0.3, "noteOff 0 0 0 all"},
	};
	for (const auto& c : cases)
	{
		// Clearing per row keeps an earlier row's call from satisfying this one.
		engine->calls.clear ();
		changes->set (c.id, c.value);
		ASSERT_EQ (run (16), kResultOk);
		EXPECT_TRUE (called (c.call)) << "parameter " << std::hex << c.id << ": " << c.call;
	}
}

TEST_F (ProcessorPaths, LastPointOfABlockWinsAndListsRound)
{
	start ();
	int32 index = 0;
	IParamValueQueue* q = changes->addParameterData (0, index);
	// Only the block's last point, 0.75, reaches the engine, giving a level of 1.5.
	q->addPoint (0, 0.1, index);
	q->addPoint (15, 0.75, index);
	changes->set (1, 1.0);
	run (16);
	EXPECT_FLOAT_EQ (engine->m_fLevel, 1.5f);
	EXPECT_EQ (engine->m_uMode, 2u);
	// An item "SWITCH_ON" is shown as "ON".
	String128 text {};
	processor->getParamStringByValue (1, 0.5, text);
	EXPECT_EQ (text[0], u'O');
	EXPECT_EQ (text[1], u'N');
	EXPECT_EQ (text[2], 0);
}

TEST_F (ProcessorPaths, EventsAreDispatchedAtTheirFrames)
{
	start ();
	Event e {};
	e.type = Event::kNoteOnEvent;
	e.sampleOffset = 3;
	e.noteOn.channel = 2;
	e.noteOn.pitch = 60;
	e.noteOn.velocity = 1.0f;
	events->addEvent (e);
	// A raw pitch bend packed into a chord event.
	Event chord {};
	chord.type = Event::kChordEvent;
	chord.sampleOffset = 5;
	static const TChar tag[] = STR16 ("VURIMIDI");
	// The chord carries a raw message, with root as the channel, bassNote as the status and mask
	// and textLen as the data bytes. The expected value is 8 × 128 − 8192 = −7168, and −7168 /
	// 8191 ≈ −0.8751.
	chord.chord.root = 1;
	chord.chord.bassNote = 0xE0;
	chord.chord.mask = 0x00;
	chord.chord.textLen = 8; // data 2 = 8: value (8 x 128) - 8192
	chord.chord.text = tag;
	events->addEvent (chord);
	// Out of order: held back, and everything after it.
	Event late = e;
	late.sampleOffset = 2;
	late.noteOn.pitch = 61;
	events->addEvent (late);
	Event after = e;
	after.sampleOffset = 9;
	after.noteOn.pitch = 62;
	events->addEvent (after);
	run (16);
	EXPECT_TRUE (called ("noteOn 2 60 127 @3"));
	EXPECT_TRUE (called ("pitchBend 1 -7168 -0.8751"));
	EXPECT_FALSE (called ("noteOn 2 61 127 @2"));
	EXPECT_FALSE (called ("noteOn 2 62 127 @9"));
}

TEST_F (ProcessorPaths, TimeInformationFollowsTheFrames)
{
	start ();
	ProcessContext context {};
	// Only the low part of the position, 5, survives, advanced by the block's 16 frames to 21, and
	// seconds follow as 21 / 48000.
	context.projectTimeSamples = (int64 (1) << 32) + 5;
	context.tempo = 133.0;
	context.timeSigNumerator = 7;
	context.timeSigDenominator = 8;
	run (16, &context);
	EXPECT_EQ (engine->m_HostInfo.uSamplePosition, 5u + 16u);
	EXPECT_DOUBLE_EQ (engine->m_HostInfo.dSeconds, 21.0 / 48000.0);
	EXPECT_EQ (engine->m_HostInfo.dTempo, 133.0);
	EXPECT_EQ (engine->m_HostInfo.fTimeSigNumerator, 7.0f);
	EXPECT_EQ (engine->m_HostInfo.uTimeSigDenominator, 8u);

	// Without a context the frames still run and the engine's copy is left alone.
	const int before = engine->frames;
	run (8);
	EXPECT_EQ (engine->frames, before + 8);
	EXPECT_EQ (engine->m_HostInfo.uSamplePosition, 21u);
}

TEST_F (ProcessorPaths, MonoFramesAndMeters)
{
	start (1);
	run (32);
	EXPECT_EQ (engine->channels, 1u);
	// The test expects 0.5 out and a meter of 0.25 on output parameter 2 for the 0.25 input.
	EXPECT_EQ (out[0][31], 0.5f);
	ParamValue meter = -1;
	ASSERT_TRUE (outChanges->lastValue (2, meter));
	EXPECT_EQ (meter, 0.25); // |signed sample|
}

TEST_F (ProcessorPaths, WholeBufferPathForEnginesThatAskForIt)
{
	RecordingEngine::s_bProcessBuffers = true;
	start ();
	// The whole-buffer path makes one 40-frame call and no per-frame calls, so frames stays 0 and
	// the meter reads 0.
	run (40);
	EXPECT_TRUE (called ("buffers 40"));
	EXPECT_EQ (engine->frames, 0);
	EXPECT_EQ (out[1][39], 1.25f);
	ParamValue meter = -1;
	ASSERT_TRUE (outChanges->lastValue (2, meter));
	EXPECT_EQ (meter, 0.0);
}

TEST_F (ProcessorPaths, OutputOnlyEngineGetsSilenceAndOneBus)
{
	RecordingEngine::s_bProcessBuffers = true;
	RecordingEngine::s_bOutputOnly = true;
	processor = new Processor (&RecordingEngine::create);
	engine = RecordingEngine::s_pLast;
	ASSERT_EQ (processor->initialize (&host), kResultOk);
	// With no input bus, an arrangement that includes an input is refused.
	EXPECT_EQ (processor->getBusCount (kAudio, kInput), 0);
	SpeakerArrangement stereo = SpeakerArr::kStereo;
	EXPECT_EQ (processor->setBusArrangements (&stereo, 1, &stereo, 1), kResultFalse);
	EXPECT_EQ (processor->setBusArrangements (nullptr, 0, &stereo, 1), kResultOk);
	ProcessSetup setup {kRealtime, kSample32, 64, 48000};
	processor->setupProcessing (setup);
	processor->setActive (true);
	// Outputs start at −1, and no input buffers are supplied at all.
	std::vector<float> l (64, -1.0f), r (64, -1.0f);
	float* op[2] = {l.data (), r.data ()};
	AudioBusBuffers outBus {};
	outBus.numChannels = 2;
	outBus.channelBuffers32 = op;
	ProcessData data {};
	data.numSamples = 64;
	data.numOutputs = 1;
	data.outputs = &outBus;
	ASSERT_EQ (processor->process (data), kResultOk);
	EXPECT_EQ (l[10], 1.0f); // silence + 1
}

TEST_F (ProcessorPaths, AuxiliaryInputPerFrame)
{
	RecordingEngine::s_bAuxInput = true;
	processor = new Processor (&RecordingEngine::create);
	engine = RecordingEngine::s_pLast;
	ASSERT_EQ (processor->initialize (&host), kResultOk);
	// The aux option adds a second input bus of aux type, which the test activates before
	// processing.
	ASSERT_EQ (processor->getBusCount (kAudio, kInput), 2);
	BusInfo info {};
	processor->getBusInfo (kAudio, kInput, 1, info);
	EXPECT_EQ (info.busType, kAux);
	EXPECT_EQ (Ferrowind::Host::toUtf8 (info.name), "AuxInput");
	ProcessSetup setup {kRealtime, kSample32, 64, 48000};
	processor->setupProcessing (setup);
	processor->activateBus (kAudio, kInput, 1, true);
	processor->setActive (true);
	std::vector<float> main (8, 0.0f), aux (8, 0.5f), o (8);
	float* mp[2] = {main.data (), main.data ()};
	float* ap[2] = {aux.data (), aux.data ()};
	float* op[2] = {o.data (), o.data ()};
	AudioBusBuffers inBusses[2] = {};
	inBusses[0].numChannels = 2;
	inBusses[0].channelBuffers32 = mp;
	inBusses[1].numChannels = 2;
	inBusses[1].channelBuffers32 = ap;
	AudioBusBuffers outBus {};
	outBus.numChannels = 2;
	outBus.channelBuffers32 = op;
	ProcessData data {};
	data.numSamples = 8;
	data.numInputs = 2;
	data.inputs = inBusses;
	data.numOutputs = 1;
	data.outputs = &outBus;
	processor->process (data);
	EXPECT_FLOAT_EQ (engine->auxSum, 8.0f); // 8 frames of 0.5 + 0.5
}

// A smoothed control stores its target: a state loaded while inactive is what a saved state
// holds, and what the engine runs with once activated.
TEST_F (ProcessorPaths, SmoothedControlsKeepWhatWasLoaded)
{
	RecordingEngine::s_bSmoothLevel = true;
	processor = new Processor (&RecordingEngine::create);
	engine = RecordingEngine::s_pLast;
	ASSERT_EQ (processor->initialize (&host), kResultOk);
	// Version 1, Level 1.5, Mode 2, bypass off, joystick 0, 0.
	std::vector<char> chunk (26, 0);
	// The 26-byte chunk has the version at byte 0, the level float at byte 8 and the mode at byte
	// 12, with the rest zero.
	chunk[0] = 1;
	const float level = 1.5f;
	const uint32 mode = 2;
	std::memcpy (chunk.data () + 8, &level, 4);
	std::memcpy (chunk.data () + 12, &mode, 4);
	MemoryStream in (chunk.data (), static_cast<TSize> (chunk.size ()));
	ASSERT_EQ (processor->setState (&in), kResultOk);
	MemoryStream saved;
	ASSERT_EQ (processor->getState (&saved), kResultOk);
	ASSERT_EQ (saved.getSize (), 26);
	// The saved bytes must equal those loaded, even though no smoothing step has run yet.
	EXPECT_EQ (std::memcmp (saved.getData (), chunk.data (), 26), 0);

	SpeakerArrangement stereo = SpeakerArr::kStereo;
	ASSERT_EQ (processor->setBusArrangements (&stereo, 1, &stereo, 1), kResultOk);
	ProcessSetup setup {kRealtime, kSample32, 512, 48000};
	ASSERT_EQ (processor->setupProcessing (setup), kResultOk);
	ASSERT_EQ (processor->setActive (true), kResultOk);
	// Activation starts the level at the loaded 1.5, and a processed block keeps it there.
	EXPECT_EQ (engine->m_fLevel, 1.5f);
	run (16);
	EXPECT_EQ (engine->m_fLevel, 1.5f);
}

TEST (CVSTMidiEventList, DispatchesEveryEventAtAnOffset)
{
	RecordingEngine engine;
	CVSTMidiEventList list (&engine);
	IPtr<HostEventList> events = owned (new HostEventList);
	Event e {};
	e.type = Event::kNoteOnEvent;
	e.noteOn.velocity = 0.5f;
	// A data event at frame 7 counts toward getEventCount but is never dispatched.
	for (int32 offset : {0, 0, 5})
	{
		e.sampleOffset = offset;
		e.noteOn.pitch = static_cast<int16> (40 + offset);
		events->addEvent (e);
	}
	Event other {};
	other.type = Event::kDataEvent;
	other.sampleOffset = 7;
	events->addEvent (other);
	list.setEventList (events);
	EXPECT_EQ (list.getEventCount (), 4);
	// The return value says whether anything went out at that offset. Both offset-0 notes go out,
	// with velocity 0.5 shown as 63.
	EXPECT_TRUE (list.dispatchEventsAt (0));
	EXPECT_EQ (std::count (engine.calls.begin (), engine.calls.end (), "noteOn 0 40 63 @0"), 2);
	EXPECT_FALSE (list.dispatchEventsAt (3));
	EXPECT_TRUE (list.dispatchEventsAt (5));
	EXPECT_FALSE (list.dispatchEventsAt (7)); // a type the list does not hand on
	list.setEventList (nullptr);
	EXPECT_EQ (list.getEventCount (), 0);
}

TEST (CVSTParamUpdateQueue, InterpolatesBetweenPointsOnTheGrid)
{
	int32_t granularity = 16;
	CVSTParamUpdateQueue queue (0.0, 1.0, &granularity);
	IPtr<HostParameterChanges> changes = owned (new HostParameterChanges);
	int32 index = 0;
	IParamValueQueue* host = changes->addParameterData (3, index);
	host->addPoint (0, 0.2, index);
	host->addPoint (63, 0.8, index);
	// Values ramp linearly between points and are reported on multiples of 16 and at the last
	// point. At frame 16 the value is 0.2 + 16 × 0.6 / 63 ≈ 0.352, and frame 63 reports new once,
	// then the same value.
	queue.prepareBlock (64, host, 2);
	EXPECT_EQ (queue.getParameterId (), 3u);
	double v = -1;
	queue.getValueAt (0, v); // opens the block's first segment
	EXPECT_EQ (queue.getValueAt (16, v), IParamUpdateQueue::kQueueNewValue);
	EXPECT_NEAR (v, 0.2 + 16 * 0.6 / 63, 1e-12);
	EXPECT_EQ (queue.getValueAt (20, v), IParamUpdateQueue::kQueueNothingDue); // off the grid
	EXPECT_EQ (queue.getValueAt (63, v), IParamUpdateQueue::kQueueNewValue);
	EXPECT_DOUBLE_EQ (v, 0.8);
	EXPECT_EQ (queue.getValueAt (63, v), IParamUpdateQueue::kQueueSameValue);
	// The cursor form walks frame by frame.
	queue.prepareBlock (64, host, 2);
	int reported = 0;
	for (int i = 0; i < 64; ++i)
		reported += queue.getNextValue (v) == IParamUpdateQueue::kQueueNewValue ? 1 : 0;
	EXPECT_GE (reported, 4);
}

} // namespace
} // namespace Rave2RAV3::Test
