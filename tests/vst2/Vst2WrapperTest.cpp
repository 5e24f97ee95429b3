// The wrapper around the real Processor with an engine that records what reaches it: MIDI
// events, time information, parameter values from any thread, edits made on the controller
// side, latency, meters and the channel layouts.

#include "tests/common/SettingsFolder.h"
#include "tests/host/RecordingEngine.h"
#include "tests/vst2/Vst2TestHost.h"

#include "host/Processor.h"
#include "sdk/plugin/PluginFactory.h"
#include "vst2/Vst2Wrapper.h"

#include "pluginterfaces/vst/ivstaudioprocessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

namespace Ferrowind::Vst2::Test {
namespace {

using Rave2RAV3::Processor;
using Rave2RAV3::Test::RecordingEngine;
using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace Ferrowind::Engine;

// Also keeps the time information of each block's start.
class TimedEngine : public RecordingEngine
{
public:
	static CPlugIn* create () { return new TimedEngine; }
	bool hostExchange (uint32_t type, HostExchangeMessage* message) override
	{
		if (type == 2 && message && message->pHostInfo && !sawBlockStart)
		{
			times.push_back (*message->pHostInfo);
			sawBlockStart = true;
		}
		return RecordingEngine::hostExchange (type, message);
	}
	std::vector<HostTimeInfo> times;
	bool sawBlockStart = false;
};

const FUID kRecorderId (0x11111111, 0x22222222, 0x33333333, 0x44444444);

Processor* s_pProcessor = nullptr;

FUnknown* createRecorder (void*)
{
	s_pProcessor = new Processor (&TimedEngine::create);
	return static_cast<IAudioProcessor*> (s_pProcessor);
}

Vst2Wrapper* s_pWrapper = nullptr;

AEffect* openRecorder (audioMasterCallback callback)
{
	PFactoryInfo info ("Maker", "", "", PFactoryInfo::kUnicode);
	auto* factory = new PluginFactory (info);
	PClassInfo2 recorder (kRecorderId.toTUID (), PClassInfo::kManyInstances, kVstAudioEffectClass,
	                      "Recorder", 0, "Fx", "", "1.2.3.4", kVstVersionString);
	factory->registerClass (recorder, &createRecorder);
	s_pWrapper = Vst2Wrapper::create (factory, kRecorderId.toTUID (), 0x52656331, callback);
	return s_pWrapper ? s_pWrapper->effect () : nullptr;
}

class Vst2WrapperTest : public ::testing::Test
{
	Ferrowind::Test::SettingsFolder m_Quality;

protected:
	void SetUp () override
	{
		// The processor's bypass and automation as these tests know them: the live chain's
		// crossfades are the sound tests' business.
		ASSERT_TRUE (m_Quality.valid ());
		m_Quality.write ("quality=as-specified\n");
		ASSERT_NE (host.open (&openRecorder), nullptr);
		engine = static_cast<TimedEngine*> (RecordingEngine::s_pLast);
		ASSERT_NE (engine, nullptr);
	}
	AEffect* effect () { return host.effect; }

	// One block of `frames` of 0.25 in; the output is left in `out`.
	void run (int32_t frames)
	{
		for (int32_t c = 0; c < 2; ++c)
		{
			in[c].assign (frames, 0.25f);
			out[c].assign (frames, 0.0f);
		}
		float* ins[2] = {in[0].data (), in[1].data ()};
		float* outs[2] = {out[0].data (), out[1].data ()};
		engine->sawBlockStart = false;
		effect ()->processReplacing (effect (), ins, outs, frames);
	}
	std::vector<std::string> midiCalls () const
	{
		std::vector<std::string> midi;
		for (const std::string& call : engine->calls)
			if (call.rfind ("changed", 0) != 0)
				midi.push_back (call);
		return midi;
	}

	Vst2TestHost host;
	TimedEngine* engine = nullptr;
	std::vector<float> in[2], out[2];
};

TEST_F (Vst2WrapperTest, TakesItsIdentityFromTheClassInformation)
{
	EXPECT_EQ (effect ()->uniqueID, 0x52656331);
	EXPECT_EQ (effect ()->version, 1234); // "1.2.3.4"
	EXPECT_EQ (host.text (effGetEffectName), "Recorder");
	EXPECT_EQ (host.text (effGetVendorString), "Maker");
	EXPECT_FALSE (effect ()->flags & effFlagsHasEditor); // this controller has no view
	ERect* rect = nullptr;
	EXPECT_EQ (host.dispatch (effEditGetRect, 0, 0, &rect), 0);
	EXPECT_EQ (host.dispatch (effEditOpen, 0, 0, reinterpret_cast<void*> (1)), 0);
	EXPECT_EQ (effect ()->numPrograms, 1);
	EXPECT_EQ (host.text (effGetProgramNameIndexed, 0), "Only");
	EXPECT_EQ (host.text (effGetParamName, 0), "Level");
}

TEST_F (Vst2WrapperTest, MidiEventsReachTheEngineInOffsetOrder)
{
	engine->m_bWantAllMidi = true;
	host.resume (44100, 64);
	const struct
	{
		uint8_t status, data1, data2;
		int32_t delta;
	} midi[] = {
	    {0x92, 60, 127, 10}, // note on, channel 2
	    {0xB3, 1, 64, 3},    // modulation wheel, channel 3
	    {0x82, 60, 127, 40}, // note off
	    {0x92, 61, 0, 40},   // note on without velocity: a note off
	    {0xA1, 62, 127, 20}, // polyphonic pressure, channel 1
	    {0xE0, 0, 0x40, 20}, // pitch bend, centre
	    {0xF8, 0, 0, 100},   // clock, past the block's end
	    {0xB0, 7, 50, 0},    // volume, channel 0
	};
	constexpr int kCount = sizeof midi / sizeof midi[0];
	VstMidiEvent events[kCount + 1] {};
	struct
	{
		int32_t numEvents;
		intptr_t reserved;
		VstEvent* events[kCount + 1];
	} list {kCount + 1, 0, {}};
	for (int k = 0; k < kCount; ++k)
	{
		events[k].type = kVstMidiType;
		events[k].byteSize = sizeof (VstMidiEvent);
		events[k].deltaFrames = midi[k].delta;
		events[k].midiData[0] = static_cast<char> (midi[k].status);
		events[k].midiData[1] = static_cast<char> (midi[k].data1);
		events[k].midiData[2] = static_cast<char> (midi[k].data2);
		list.events[k] = reinterpret_cast<VstEvent*> (&events[k]);
	}
	events[kCount].type = kVstSysExType; // not for this effect
	events[kCount].byteSize = sizeof (VstMidiEvent);
	list.events[kCount] = reinterpret_cast<VstEvent*> (&events[kCount]);

	ASSERT_EQ (host.dispatch (effProcessEvents, 0, 0, &list), 1);
	EXPECT_TRUE (midiCalls ().empty ()); // events wait for their block
	run (64);
	const std::vector<std::string> expected = {
	    "midi 0 176 7 50",      "modWheel 3 64",    "noteOn 2 60 127 @10", "midi 1 160 62 127",
	    "pitchBend 0 0 0.0000", "noteOff 2 60 127", "noteOff 2 61 0",      "clock",
	};
	EXPECT_EQ (midiCalls (), expected);
	// They were for that block only.
	engine->calls.clear ();
	run (64);
	EXPECT_TRUE (midiCalls ().empty ());
}

TEST_F (Vst2WrapperTest, TimeInformationComesFromTheHost)
{
	host.resume (48000, 32);
	host.time.samplePos = 4096;
	host.time.sampleRate = 48000;
	host.time.tempo = 133;
	host.time.timeSigNumerator = 7;
	host.time.timeSigDenominator = 8;
	host.time.flags = kVstTransportPlaying | kVstTempoValid | kVstTimeSigValid;
	run (32);
	ASSERT_EQ (engine->times.size (), 1u);
	EXPECT_EQ (engine->times[0].uSamplePosition, 4096u);
	EXPECT_EQ (engine->times[0].dTempo, 133.0);
	EXPECT_EQ (engine->times[0].fTimeSigNumerator, 7.0f);
	EXPECT_EQ (engine->times[0].uTimeSigDenominator, 8u);
	const auto asks = host.calls (audioMasterGetTime);
	ASSERT_FALSE (asks.empty ());
	EXPECT_TRUE (asks.back ().value & kVstTempoValid);
	EXPECT_TRUE (asks.back ().value & kVstTimeSigValid);

	// A host without time information: the block runs without any.
	host.giveTime = false;
	run (32);
	EXPECT_EQ (engine->times.size (), 1u);
	EXPECT_EQ (out[0][0], 0.5f);
}

TEST_F (Vst2WrapperTest, ParameterFromAnotherThreadArrivesWithTheNextBlock)
{
	host.resume (44100, 64);
	run (64);
	ASSERT_EQ (engine->m_fLevel, 0.5f);
	std::thread automation ([&] { effect ()->setParameter (effect (), 0, 1.0f); });
	automation.join ();
	EXPECT_EQ (effect ()->getParameter (effect (), 0), 1.0f);
	EXPECT_EQ (engine->m_fLevel, 0.5f); // not before the next block
	EXPECT_EQ (host.text (effGetParamDisplay, 0), "2");
	run (64);
	EXPECT_EQ (engine->m_fLevel, 2.0f); // 0 to 2
	// The controller hears of it on the main thread's next idle; the host is not told back.
	host.dispatch (effEditIdle);
	EXPECT_TRUE (host.calls (audioMasterAutomate).empty ());

	// The same from the main thread, while suspended: a saved chunk already holds it.
	host.dispatch (effMainsChanged, 0, 0);
	effect ()->setParameter (effect (), 0, 0.25f);
	const std::vector<char> chunk = host.chunk ();
	ASSERT_GE (chunk.size (), 12u);
	float level = 0;
	std::memcpy (&level, chunk.data () + 8, sizeof level);
	EXPECT_EQ (level, 0.5f);
}

TEST_F (Vst2WrapperTest, AStateSavedWhileRunningHoldsTheValueJustSet)
{
	host.resume (44100, 64);
	std::atomic<bool> running {true};
	std::thread audio ([&] {
		std::vector<float> in (64, 0.25f), out (64);
		float* ins[2] = {in.data (), in.data ()};
		float* outs[2] = {out.data (), out.data ()};
		while (running.load ())
		{
			effect ()->processReplacing (effect (), ins, outs, 64);
			std::this_thread::sleep_for (std::chrono::milliseconds (2));
		}
	});
	for (const float value : {1.0f, 0.25f, 0.75f})
	{
		effect ()->setParameter (effect (), 0, value);
		const std::vector<char> chunk = host.chunk ();
		ASSERT_GE (chunk.size (), 12u);
		float level = 0;
		std::memcpy (&level, chunk.data () + 8, sizeof level);
		EXPECT_EQ (level, 2.0f * value);
	}
	running = false;
	audio.join ();
}

TEST_F (Vst2WrapperTest, EditsOnTheControllerSideBecomeHostAutomation)
{
	host.resume (44100, 64);
	IComponentHandler* handler = s_pWrapper;
	const ParamID mode = 1;
	EXPECT_EQ (handler->beginEdit (mode), kResultOk);
	EXPECT_EQ (handler->performEdit (mode, 1.0), kResultOk);
	EXPECT_EQ (handler->endEdit (mode), kResultOk);
	EXPECT_EQ (handler->performEdit (0x7777, 0.5), kInvalidArgument);
	const auto calls = host.calls ();
	std::vector<int32_t> opcodes;
	for (const auto& c : calls)
		if (c.opcode == audioMasterBeginEdit || c.opcode == audioMasterAutomate ||
		    c.opcode == audioMasterEndEdit)
		{
			opcodes.push_back (c.opcode);
			EXPECT_EQ (c.index, 1);
			if (c.opcode == audioMasterAutomate)
			{
				EXPECT_EQ (c.opt, 1.0f);
			}
		}
	EXPECT_EQ (opcodes, (std::vector<int32_t> {audioMasterBeginEdit, audioMasterAutomate,
	                                           audioMasterEndEdit}));
	EXPECT_EQ (effect ()->getParameter (effect (), 1), 1.0f);
	EXPECT_EQ (host.text (effGetParamDisplay, 1), "C");
	run (64);
	EXPECT_EQ (engine->m_uMode, 2u);
}

// The quality chosen while the effect plays takes a new set-up: the host is asked to restart
// the effect even though the latency it reads has not changed yet, and the restart plays it.
TEST_F (Vst2WrapperTest, AQualityChosenWhileResumedAsksTheHostForARestart)
{
	Ferrowind::Test::SettingsFolder settings;
	ASSERT_TRUE (settings.valid ());
	settings.write ("quality=as-specified\n");
	host.resume (44100, 64);
	run (64);
	ASSERT_EQ (engine->m_nOptions[kOptionQuality], kQualityAsSpecified);
	host.clearCalls ();
	ASSERT_TRUE (s_pProcessor->chooseLiveQuality (kQualityAntiAliased));
	EXPECT_EQ (host.calls (audioMasterIOChanged).size (), 1u);
	host.dispatch (effMainsChanged, 0, 0);
	host.dispatch (effMainsChanged, 0, 1);
	EXPECT_EQ (engine->m_nOptions[kOptionQuality], kQualityAntiAliased);

	// Suspended, the next resume takes it without asking.
	host.dispatch (effMainsChanged, 0, 0);
	host.clearCalls ();
	ASSERT_TRUE (s_pProcessor->chooseLiveQuality (kQualityAsSpecified));
	EXPECT_TRUE (host.calls (audioMasterIOChanged).empty ());
	host.dispatch (effMainsChanged, 0, 1);
	EXPECT_EQ (engine->m_nOptions[kOptionQuality], kQualityAsSpecified);
}

TEST_F (Vst2WrapperTest, LatencyChangeUpdatesInitialDelay)
{
	host.resume (44100, 64);
	EXPECT_EQ (effect ()->initialDelay, 0);
	engine->m_fOptions[0] = 32.0f;
	run (64);
	host.clearCalls ();
	// Reloading the state makes the effect report its new latency.
	std::vector<char> chunk = host.chunk ();
	ASSERT_EQ (host.dispatch (effSetChunk, 0, static_cast<intptr_t> (chunk.size ()), chunk.data ()),
	           1);
	EXPECT_EQ (effect ()->initialDelay, 32);
	EXPECT_EQ (host.calls (audioMasterIOChanged).size (), 1u);
	host.dispatch (effEditIdle);
	EXPECT_EQ (host.calls (audioMasterIOChanged).size (), 1u); // told once
}

TEST_F (Vst2WrapperTest, MetersMonoBypassAndTheAccumulatingCall)
{
	EXPECT_EQ (host.dispatch (effSetBypass, 0, 0), 1);
	host.resume (44100, 16);
	run (16);
	EXPECT_EQ (out[0], std::vector<float> (16, 0.5f));
	EXPECT_EQ (effect ()->getParameter (effect (), 2), 0.25f); // |-0.25|

	// The accumulating call adds to what the buffers hold, in pieces of the block size.
	std::vector<float> acc[2] = {std::vector<float> (40, 1.0f), std::vector<float> (40, 1.0f)};
	std::vector<float> src (40, 0.25f);
	float* ins[2] = {src.data (), src.data ()};
	float* outs[2] = {acc[0].data (), acc[1].data ()};
	effect ()->process (effect (), ins, outs, 40);
	EXPECT_EQ (acc[0], std::vector<float> (40, 1.5f));
	EXPECT_EQ (acc[1], std::vector<float> (40, 1.5f));

	// Bypass copies the input.
	EXPECT_EQ (host.dispatch (effSetBypass, 0, 1), 1);
	run (16);
	EXPECT_EQ (out[0], std::vector<float> (16, 0.25f));
	EXPECT_EQ (host.dispatch (effSetBypass, 0, 0), 1);

	// Mono: one channel in and out, and the engine is told so.
	VstSpeakerArrangement mono {};
	mono.numChannels = 1;
	VstSpeakerArrangement stereo {};
	stereo.numChannels = 2;
	VstSpeakerArrangement five {};
	five.numChannels = 5;
	EXPECT_EQ (
	    host.dispatch (effSetSpeakerArrangement, 0, reinterpret_cast<intptr_t> (&five), &five), 0);
	EXPECT_EQ (
	    host.dispatch (effSetSpeakerArrangement, 0, reinterpret_cast<intptr_t> (&stereo), &mono),
	    0);
	EXPECT_EQ (effect ()->numOutputs, 2);
	EXPECT_EQ (
	    host.dispatch (effSetSpeakerArrangement, 0, reinterpret_cast<intptr_t> (&mono), &mono), 1);
	EXPECT_EQ (effect ()->numInputs, 1);
	EXPECT_EQ (effect ()->numOutputs, 1);
	run (16);
	EXPECT_EQ (engine->channels, 1u);
	EXPECT_EQ (out[0], std::vector<float> (16, 0.5f));
	EXPECT_EQ (out[1], std::vector<float> (16, 0.0f));
}

} // namespace
} // namespace Ferrowind::Vst2::Test
