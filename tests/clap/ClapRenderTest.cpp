// Renders through the CLAP entry against the VST 3 path of the same module: the same presets,
// the same automation at the same sample offsets (Volume and Trim as parameter events, MIDI
// Volume as a controller), the same output within -120 dB; and the audio calls allocate nothing.

#include "tests/clap/ClapFixture.h"
#include "tests/common/CountingAllocator.h"

#include <cmath>
#include <cstdio>

namespace Ferrowind::Clap::Test {
namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;

// Parameter id of the preset selector on the VST 3 controller; the test sets it from a plain
// preset number through plainParamToNormalized before the VST 3 side starts.
constexpr ParamID kPresetsId = 0x70727374;
// Parameter that MIDI controller 7 stands for: the VST 3 side receives it directly as a normalized
// 90/127, while the CLAP side gets the raw controller and has to echo this id back to the host.
constexpr ParamID kMidiVolumeId = 0x802;

// One instantiation: the channel count (1 or 2) used by both paths and the preset number loaded
// into both.
struct RenderCase
{
	int32_t channels;
	int preset;
};

class ClapRender : public ClapFixture, public ::testing::WithParamInterface<RenderCase>
{};

// Automation of a block: parameter, offset, normalized value.
struct Point
{
	const char* name;
	uint32_t offset;
	double value;
};

TEST_P (ClapRender, SameOutputAsTheVst3Path)
{
	const auto [channels, preset] = GetParam ();
	constexpr uint32_t kBlock = 256;
	// 48 blocks of 256 frames at 48 kHz, about a quarter of a second of audio per case.
	constexpr int kBlocks = 48;

	Vst3Amp amp;
	ASSERT_TRUE (amp.plug);
	amp.plug->sendContext () = false;
	IEditController* controller = amp.plug->controller ();
	controller->setParamNormalized (kPresetsId,
	                                controller->plainParamToNormalized (kPresetsId, preset));
	ASSERT_TRUE (amp.plug->start (48000, kBlock, channels));

	// Mono runs switch the CLAP side to the ports config with id 1 before activation, matching the
	// channel count given to the VST 3 start.
	if (channels == 1)
	{
		ASSERT_TRUE (ext<clap_plugin_audio_ports_config_t> (CLAP_EXT_AUDIO_PORTS_CONFIG)
		                 ->select (plugin, 1));
	}
	// The CLAP preset key is the preset number in decimal, so preset 6 loads key "6" from the
	// plug-in's own location.
	const std::string key = std::to_string (preset);
	ASSERT_TRUE (
	    ext<clap_plugin_preset_load_t> (CLAP_EXT_PRESET_LOAD)
	        ->from_location (plugin, CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr, key.c_str ()));
	ASSERT_TRUE (activate (48000, kBlock));

	// Volume and Trim move within blocks, in offset order as CLAP hosts send them; MIDI Volume
	// comes as a controller message.
	const Point automation[] = {{"Volume", 17, 0.6},
	                            {"Trim", 64, 0.8},
	                            {"Volume", 130, 0.3},
	                            {"Trim", 200, 0.2},
	                            {"Volume", 255, 0.5}};
	const clap_id volume = id ("Volume");
	const clap_id trim = id ("Trim");
	ASSERT_NE (volume, CLAP_INVALID_ID);
	ASSERT_NE (trim, CLAP_INVALID_ID);

	auto* in = new clap_test_events_t;
	auto* out = new clap_test_events_t;
	clap_test_events_init (in);
	clap_test_events_init (out);
	std::vector<float> input[2], clap[2], vst3[2];
	double error = 0, energy = 0;
	int ccEchoes = 0;
	bool started = false;
	// The whole loop runs inside one call; if start_processing fails, started stays false, no
	// block runs, and the assertion after the join reports it.
	onAudioThread ([&] {
		started = plugin->start_processing (plugin);
		for (int b = 0; b < kBlocks && started; ++b)
		{
			// Both input channels are filled even in mono; channel c advances 0.01*(c+2) radians
			// per sample, so channel 0 moves 0.02 and channel 1 moves 0.03.
			for (int c = 0; c < 2; ++c)
			{
				input[c].resize (kBlock);
				clap[c].assign (kBlock, 0.0f);
				vst3[c].assign (kBlock, 0.0f);
				for (uint32_t i = 0; i < kBlock; ++i)
					input[c][i] =
					    0.4f * std::sin (0.01f * static_cast<float> ((b * kBlock + i) * (c + 2)));
			}
			clap_test_events_clear (in);
			clap_test_events_clear (out);
			// Blocks 1, 5, 9, … carry automation; those with b % 8 == 1 use the point values and
			// the others use their complements, e.g. Trim at offset 64 is 0.8 in block 1 and 0.2
			// in block 5. The last automated block is 45, a complement block, so Volume ends at 1
			// - 0.5.
			if (b % 4 == 1)
			{
				for (const Point& p : automation)
				{
					const clap_id param = std::string (p.name) == "Volume" ? volume : trim;
					const double v = b % 8 == 1 ? p.value : 1.0 - p.value;
					const clap_event_param_value_t e = paramEvent (param, v, p.offset);
					clap_test_events_push (in, &e.header);
					// The same value goes to the VST 3 side at the same sample offset, so both
					// paths see identical automation.
					amp.plug->inputChanges ().set (param, v, static_cast<int32> (p.offset));
				}
			}
			// Only block 10 sends controller 7 with value 90 at offset 100; the VST 3 side gets
			// the equivalent parameter change at the same offset.
			if (b == 10)
			{
				clap_event_midi_t cc {};
				cc.header = {sizeof cc, 100, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_MIDI, 0};
				cc.data[0] = 0xB0;
				cc.data[1] = 7;
				cc.data[2] = 90;
				clap_test_events_push (in, &cc.header);
				amp.plug->inputChanges ().set (kMidiVolumeId, 90 / 127.0, 100);
			}
			float* ins[2] = {input[0].data (), input[1].data ()};
			float* outs[2] = {clap[0].data (), clap[1].data ()};
			// For mono, only ins[0] and outs[0] are handed over.
			clap_audio_buffer_t inBus {ins, nullptr, static_cast<uint32_t> (channels), 0, 0};
			clap_audio_buffer_t outBus {outs, nullptr, static_cast<uint32_t> (channels), 0, 0};
			clap_process_t process {};
			// steady_time counts frames from the first block: block 3 starts at 768.
			process.steady_time = b * kBlock;
			process.frames_count = kBlock;
			process.audio_inputs = &inBus;
			process.audio_inputs_count = 1;
			process.audio_outputs = &outBus;
			process.audio_outputs_count = 1;
			process.in_events = &in->input;
			process.out_events = &out->output;
			EXPECT_EQ (plugin->process (plugin, &process), CLAP_PROCESS_CONTINUE);
			float* vst3Outs[2] = {vst3[0].data (), vst3[1].data ()};
			amp.plug->process (ins, vst3Outs, static_cast<int32> (kBlock));
			// Only the active channels are compared; error / energy is the residual power relative
			// to the VST 3 output.
			for (int c = 0; c < channels; ++c)
				for (uint32_t i = 0; i < kBlock; ++i)
				{
					const double d = double (clap[c][i]) - double (vst3[c][i]);
					error += d * d;
					energy += double (vst3[c][i]) * vst3[c][i];
				}
			// Counts only echoes of the controller: this parameter at offset 100, flagged not to
			// be recorded, with exactly 90/127. Since the controller appears in block 10 alone,
			// exactly one match is expected.
			for (uint32_t k = 0; k < out->count; ++k)
			{
				const clap_event_header_t* h = clap_test_events_get (out, k);
				if (h->type != CLAP_EVENT_PARAM_VALUE)
					continue;
				const auto* v = reinterpret_cast<const clap_event_param_value_t*> (h);
				if (v->param_id == kMidiVolumeId && h->time == 100 &&
				    (h->flags & CLAP_EVENT_DONT_RECORD) && v->value == 90 / 127.0)
					++ccEchoes;
			}
			// In mono the second CLAP output buffer was zero-filled by assign and must still be
			// zero after process.
			if (channels == 1)
			{
				EXPECT_EQ (clap[1], std::vector<float> (kBlock, 0.0f)); // never written
			}
		}
		plugin->stop_processing (plugin);
	});
	delete in;
	delete out;
	ASSERT_TRUE (started);
	ASSERT_GT (energy, 1e-3);
	// An exact match would make log10 of zero, so it is reported as -400 dB; otherwise
	// error/energy = 1e-13 gives -130 dB, which passes.
	const double db = error > 0 ? 10 * std::log10 (error / energy) : -400;
	std::printf ("clap vs vst3, %d channel(s), preset %d: difference %.1f dB\n", channels, preset,
	             db);
	EXPECT_LT (db, -120.0);
	EXPECT_EQ (ccEchoes, 1);
	// The host's values are the last points'.
	EXPECT_EQ (value (volume), 1.0 - 0.5);
	EXPECT_EQ (value (kMidiVolumeId), 90 / 127.0);
	// The meters reach the host.
	EXPECT_GT (value (id ("OutL")), 0.0);
}

// Three presets times two channel counts: six cases.
INSTANTIATE_TEST_SUITE_P (PresetsAndChannels, ClapRender,
                          ::testing::Values (RenderCase {2, 0}, RenderCase {2, 6},
                                             RenderCase {2, 10}, RenderCase {1, 0},
                                             RenderCase {1, 6}, RenderCase {1, 10}));

TEST_F (ClapFixture, TheAudioCallsAllocateNothing)
{
	constexpr uint32_t kBlock = 64;
	ASSERT_TRUE (activate (48000, kBlock));
	const clap_id bass = id ("Bass");
	const clap_id model = id ("TSModel");
	auto* in = new clap_test_events_t;
	auto* out = new clap_test_events_t;
	clap_test_events_init (in);
	clap_test_events_init (out);
	std::vector<float> input (kBlock, 0.2f), l (kBlock), r (kBlock);
	float* ins[2] = {input.data (), input.data ()};
	float* outs[2] = {l.data (), r.data ()};
	clap_audio_buffer_t inBus {ins, nullptr, 2, 0, 0};
	clap_audio_buffer_t outBus {outs, nullptr, 2, 0, 0};
	clap_process_t process {};
	process.frames_count = kBlock;
	process.audio_inputs = &inBus;
	process.audio_inputs_count = 1;
	process.audio_outputs = &outBus;
	process.audio_outputs_count = 1;
	process.in_events = &in->input;
	process.out_events = &out->output;
	clap_event_transport_t transport {};
	transport.header = {sizeof transport, 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_TRANSPORT, 0};
	transport.flags = CLAP_TRANSPORT_HAS_TEMPO | CLAP_TRANSPORT_IS_PLAYING;
	transport.tempo = 100;
	process.transport = &transport;
	// Sums allocations counted inside the 200 looped process calls; the first call, made before
	// the loop, is not counted.
	long during = 0;
	onAudioThread ([&] {
		ASSERT_TRUE (plugin->start_processing (plugin));
		plugin->process (plugin, &process);
		for (int block = 0; block < 200; ++block)
		{
			clap_test_events_clear (in);
			clap_test_events_clear (out);
			// Bass sweeps 0 to 1 in 49 steps and repeats every 50 blocks (block 49 gives 1.0),
			// with its offset walking through 0..63.
			const clap_event_param_value_t knob =
			    paramEvent (bass, (block % 50) / 49.0, static_cast<uint32_t> (block % kBlock));
			clap_test_events_push (in, &knob.header);
			if (block % 20 == 0)
			{
				// Every 20th block also moves TSModel; block / 20 takes the values 0 to 9 over the
				// 200 blocks, always at offset 3.
				const clap_event_param_value_t m = paramEvent (model, block / 20 % 15, 3);
				clap_test_events_push (in, &m.header);
			}
			// A note-on for key 64 at the same offset as the Bass change, sent as raw MIDI every
			// block.
			clap_event_midi_t note {};
			note.header = {sizeof note, static_cast<uint32_t> (block % kBlock),
			               CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_MIDI, 0};
			note.data[0] = 0x90;
			note.data[1] = 64;
			note.data[2] = 90;
			clap_test_events_push (in, &note.header);
			// Only the process call itself lies between the two reads of the allocation counter;
			// building the events does not.
			const long before = Ferrowind::Test::allocationCount ();
			plugin->process (plugin, &process);
			during += Ferrowind::Test::allocationCount () - before;
		}
		plugin->stop_processing (plugin);
	});
	// Checked after the audio thread has returned, once all 200 blocks are summed.
	EXPECT_EQ (during, 0);
	delete in;
	delete out;
}

} // namespace
} // namespace Ferrowind::Clap::Test
