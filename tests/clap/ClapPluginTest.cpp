// The CLAP plug-in around the real Processor with an engine that records what reaches it: notes
// and MIDI at their offsets, controllers as the parameters the effect maps them to, and the
// quality chosen while active asking the host for a restart.

#include "tests/clap/ClapTestHost.h"
#include "tests/common/SettingsFolder.h"
#include "tests/host/RecordingEngine.h"

#include "clap/ClapEntry.h"
#include "host/Processor.h"
#include "sdk/plugin/PluginFactory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

namespace Ferrowind::Clap::Test {
namespace {

using Rave2RAV3::Processor;
using Rave2RAV3::Test::RecordingEngine;
using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace Ferrowind::Engine;

const FUID kRecorderId (0x11111111, 0x22222222, 0x33333333, 0x44444444);
Processor* s_pProcessor = nullptr;

FUnknown* createRecorder (void*)
{
	s_pProcessor = new Processor (&RecordingEngine::create);
	return static_cast<IAudioProcessor*> (s_pProcessor);
}

IPluginFactory* recorderFactory ()
{
	PFactoryInfo info ("Maker", "", "", PFactoryInfo::kUnicode);
	auto* factory = new PluginFactory (info);
	PClassInfo2 recorder (kRecorderId.toTUID (), PClassInfo::kManyInstances, kVstAudioEffectClass,
	                      "Recorder", 0, "Fx", "", "1.2.3.4", kVstVersionString);
	factory->registerClass (recorder, &createRecorder);
	return factory;
}

class ClapPluginTest : public ::testing::Test
{
	Ferrowind::Test::SettingsFolder m_Quality;

protected:
	void SetUp () override
	{
		ASSERT_TRUE (m_Quality.valid ());
		m_Quality.write ("quality=as-specified\n");
		clap_test_host_init (&host);
		const auto* factory = static_cast<const clap_plugin_factory_t*> (
		    entryFactory (CLAP_PLUGIN_FACTORY_ID, &recorderFactory, kRecorderId.toTUID ()));
		ASSERT_NE (factory, nullptr);
		plugin = factory->create_plugin (factory, &host.host, descriptor ().id);
		ASSERT_NE (plugin, nullptr);
		ASSERT_TRUE (plugin->init (plugin));
		engine = RecordingEngine::s_pLast;
		ASSERT_NE (engine, nullptr);
		clap_test_events_init (&in);
		clap_test_events_init (&out);
	}
	void TearDown () override
	{
		if (active)
			plugin->deactivate (plugin);
		plugin->destroy (plugin);
		EXPECT_EQ (host.thread_violations, 0) << host.last_violation;
	}
	void activate ()
	{
		ASSERT_TRUE (plugin->activate (plugin, 44100, 1, 64));
		active = true;
	}
	// One block of 64 frames on an audio thread, with the events in `in`.
	void run ()
	{
		std::vector<float> input (64, 0.25f), l (64), r (64);
		float* ins[2] = {input.data (), input.data ()};
		float* outs[2] = {l.data (), r.data ()};
		clap_audio_buffer_t inBus {ins, nullptr, 2, 0, 0};
		clap_audio_buffer_t outBus {outs, nullptr, 2, 0, 0};
		clap_process_t process {};
		process.frames_count = 64;
		process.audio_inputs = &inBus;
		process.audio_inputs_count = 1;
		process.audio_outputs = &outBus;
		process.audio_outputs_count = 1;
		process.in_events = &in.input;
		process.out_events = &out.output;
		std::thread audio ([&] {
			clap_test_host_enter_audio (&host);
			if (!processing)
				processing = plugin->start_processing (plugin);
			EXPECT_EQ (plugin->process (plugin, &process), CLAP_PROCESS_CONTINUE);
		});
		audio.join ();
	}
	void midi (uint32_t time, uint8_t status, uint8_t d1, uint8_t d2)
	{
		clap_event_midi_t e {};
		e.header = {sizeof e, time, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_MIDI, 0};
		e.data[0] = status;
		e.data[1] = d1;
		e.data[2] = d2;
		clap_test_events_push (&in, &e.header);
	}
	bool saw (const std::string& line) const
	{
		return std::find (engine->calls.begin (), engine->calls.end (), line) !=
		       engine->calls.end ();
	}

	clap_test_host_t host {};
	const clap_plugin_t* plugin = nullptr;
	RecordingEngine* engine = nullptr;
	clap_test_events_t in;
	clap_test_events_t out;
	bool active = false;
	bool processing = false;
};

TEST_F (ClapPluginTest, NotesAndMidiReachTheEngine)
{
	activate ();
	run ();
	engine->calls.clear ();
	clap_event_note_t note {};
	note.header = {sizeof note, 5, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_NOTE_ON, 0};
	note.note_id = -1;
	note.port_index = 0;
	note.channel = 2;
	note.key = 60;
	note.velocity = 100 / 127.0;
	clap_test_events_push (&in, &note.header);
	midi (10, 0x91, 62, 90);     // note on, channel 1
	midi (20, 0x81, 62, 0);      // its note off
	midi (30, 0xB0, 1, 64);      // mod wheel: a parameter the effect maps
	midi (40, 0xE0, 0x00, 0x60); // pitch bend: likewise
	midi (50, 0xF8, 0, 0);       // clock: raw
	run ();
	// The engine counts frames since activation: one block of 64 came before.
	EXPECT_TRUE (saw ("noteOn 2 60 100 @69"));
	EXPECT_TRUE (saw ("noteOn 1 62 90 @74"));
	EXPECT_TRUE (saw ("noteOff 1 62 0"));
	EXPECT_TRUE (saw ("modWheel 0 64"));
	EXPECT_TRUE (saw ("clock"));
	EXPECT_TRUE (saw ("pitchBend 0 4096 0.5001")); // 0x60 * 128 - 8192
	// The mapped controllers came back to the host as values it does not record.
	int unrecorded = 0;
	for (uint32_t k = 0; k < out.count; ++k)
	{
		const clap_event_header_t* h = clap_test_events_get (&out, k);
		unrecorded += h->type == CLAP_EVENT_PARAM_VALUE && (h->flags & CLAP_EVENT_DONT_RECORD);
	}
	EXPECT_EQ (unrecorded, 2);
}

// Edits made in the editor reach the host as gesture begin, value and end, in the order made:
// from the next block while processing, from a flush the host is asked for otherwise.
TEST_F (ClapPluginTest, EditorEditsReachTheHostAsGestures)
{
	const auto* params =
	    static_cast<const clap_plugin_params_t*> (plugin->get_extension (plugin, CLAP_EXT_PARAMS));
	const auto gestures = [&] {
		std::vector<std::pair<uint16_t, double>> seen;
		for (uint32_t k = 0; k < out.count; ++k)
		{
			const clap_event_header_t* h = clap_test_events_get (&out, k);
			if (h->type == CLAP_EVENT_PARAM_VALUE)
				seen.emplace_back (h->type,
				                   reinterpret_cast<const clap_event_param_value_t*> (h)->value);
			else if (h->type == CLAP_EVENT_PARAM_GESTURE_BEGIN ||
			         h->type == CLAP_EVENT_PARAM_GESTURE_END)
				seen.emplace_back (h->type, -1);
		}
		return seen;
	};
	const std::vector<std::pair<uint16_t, double>> expected = {{CLAP_EVENT_PARAM_GESTURE_BEGIN, -1},
	                                                           {CLAP_EVENT_PARAM_VALUE, 0.25},
	                                                           {CLAP_EVENT_PARAM_VALUE, 0.5},
	                                                           {CLAP_EVENT_PARAM_GESTURE_END, -1}};
	const auto edit = [&] {
		s_pProcessor->beginEdit (0);
		s_pProcessor->performEdit (0, 0.25);
		s_pProcessor->performEdit (0, 0.5);
		s_pProcessor->endEdit (0);
	};

	activate ();
	run ();
	host.flush_requests = 0;
	clap_test_events_clear (&out);
	edit ();
	EXPECT_EQ (host.flush_requests, 0); // the next block carries them
	run ();
	EXPECT_EQ (gestures (), expected);
	double value = -1;
	ASSERT_TRUE (params->get_value (plugin, 0, &value));
	EXPECT_EQ (value, 0.5);

	// Not processing: the host is asked for a flush, which carries them.
	std::thread ([&] {
		clap_test_host_enter_audio (&host);
		plugin->stop_processing (plugin);
	}).join ();
	processing = false;
	plugin->deactivate (plugin);
	active = false;
	clap_test_events_clear (&out);
	edit ();
	EXPECT_GE (host.flush_requests, 1);
	params->flush (plugin, &in.input, &out.output);
	EXPECT_EQ (gestures (), expected);
	clap_test_events_clear (&out);
	params->flush (plugin, &in.input, &out.output);
	EXPECT_TRUE (gestures ().empty ()); // each edit leaves once
}

// The quality chosen while active takes a new set-up: the host is asked to restart, and the
// reactivation reports the new latency.
TEST_F (ClapPluginTest, AQualityChosenWhileActiveAsksTheHostForARestart)
{
	Ferrowind::Test::SettingsFolder settings;
	ASSERT_TRUE (settings.valid ());
	settings.write ("quality=as-specified\n");
	activate ();
	run ();
	ASSERT_EQ (engine->m_nOptions[kOptionQuality], kQualityAsSpecified);
	ASSERT_TRUE (s_pProcessor->chooseLiveQuality (kQualityAntiAliased));
	EXPECT_EQ (host.restart_requests, 1);
	std::thread ([&] {
		clap_test_host_enter_audio (&host);
		plugin->stop_processing (plugin);
	}).join ();
	processing = false;
	plugin->deactivate (plugin);
	active = false;
	activate ();
	run ();
	EXPECT_EQ (engine->m_nOptions[kOptionQuality], kQualityAntiAliased);
	const auto* latency = static_cast<const clap_plugin_latency_t*> (
	    plugin->get_extension (plugin, CLAP_EXT_LATENCY));
	EXPECT_EQ (latency->get (plugin), s_pProcessor->getLatencySamples ());

	// Inactive, the next activation takes it without asking.
	std::thread ([&] {
		clap_test_host_enter_audio (&host);
		plugin->stop_processing (plugin);
	}).join ();
	processing = false;
	plugin->deactivate (plugin);
	active = false;
	ASSERT_TRUE (s_pProcessor->chooseLiveQuality (kQualityAsSpecified));
	EXPECT_EQ (host.restart_requests, 1);
	activate ();
	EXPECT_EQ (engine->m_nOptions[kOptionQuality], kQualityAsSpecified);
}

} // namespace
} // namespace Ferrowind::Clap::Test
