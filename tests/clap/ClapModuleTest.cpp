// The built module through its CLAP entry, driven by the C test host: the entry and descriptor,
// every extension's answers against the VST 3 path, state streamed in small pieces, flush
// without processing, the thread rules, and renders against the VST 3 path's.

#include "tests/clap/ClapFixture.h"
#include "tests/common/CountingAllocator.h"
#include "tests/common/SettingsFolder.h"

#include "pluginterfaces/vst/ivstunits.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace Ferrowind::Clap::Test {
namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;
using Host::toUtf8;

// ID of the program-list parameter. It serves as the IUnitInfo list ID for getProgramName and as
// the CLAP parameter whose value is the loaded program's number, for example 4.0 after loading key
// "4".
constexpr ParamID kPresetsId = 0x70727374;

TEST (ClapEntry, DescribesOnePluginAndRefusesWhatItCannotServe)
{
	clap_test_host_t host;
	clap_test_host_init (&host);
	ASSERT_TRUE (clap_test_host_load (&host, FERROWIND_BUNDLE_BINARY));
	// The entry's CLAP version must have major number 1.
	EXPECT_EQ (host.entry->clap_version.major, 1u);
	// An unknown factory ID yields null rather than a factory.
	EXPECT_EQ (clap_test_host_factory (&host, "clap.no-such-factory"), nullptr);
	const auto* factory = static_cast<const clap_plugin_factory_t*> (
	    clap_test_host_factory (&host, CLAP_PLUGIN_FACTORY_ID));
	ASSERT_NE (factory, nullptr);
	ASSERT_EQ (factory->get_plugin_count (factory), 1u);
	// Index 1 is one past the only descriptor, so it yields null.
	EXPECT_EQ (factory->get_plugin_descriptor (factory, 1), nullptr);
	const clap_plugin_descriptor_t* d = factory->get_plugin_descriptor (factory, 0);
	ASSERT_NE (d, nullptr);
	EXPECT_TRUE (clap_version_is_compatible (d->clap_version));
	EXPECT_STREQ (d->id, kPluginId);
	EXPECT_STREQ (d->name, "FerrowindV0030");
	EXPECT_STREQ (d->vendor, "Kestrune");
	EXPECT_STREQ (d->version, "0.0.3.0");
	std::vector<std::string> features;
	// features is a null-terminated array of strings, read until the null entry.
	for (const char* const* f = d->features; f && *f; ++f)
		features.emplace_back (*f);
	EXPECT_EQ (features,
	           (std::vector<std::string> {"audio-effect", "distortion", "stereo", "mono"}));

	// Another plug-in's ID, and a host of an interface before 1.0, get nothing.
	EXPECT_EQ (factory->create_plugin (factory, &host.host, "com.example.other"), nullptr);
	// A second, never-loaded host that claims CLAP 0.9.0 is used only to show that create_plugin
	// refuses hosts older than 1.0.
	clap_test_host_t old;
	clap_test_host_init (&old);
	old.host.clap_version = {0, 9, 0};
	EXPECT_EQ (factory->create_plugin (factory, &old.host, kPluginId), nullptr);

	const clap_plugin_t* plugin = factory->create_plugin (factory, &host.host, kPluginId);
	ASSERT_NE (plugin, nullptr);
	// The plug-in's desc is the very descriptor the factory returned, not a copy.
	EXPECT_EQ (plugin->desc, d);
	// Before init the plug-in offers nothing.
	EXPECT_EQ (plugin->get_extension (plugin, CLAP_EXT_PARAMS), nullptr);
	// Destroyed right after init, without activation, to check that this path raises no thread
	// violations.
	ASSERT_TRUE (plugin->init (plugin));
	plugin->destroy (plugin);
	EXPECT_EQ (host.thread_violations, 0) << host.last_violation;
	clap_test_host_unload (&host);
}

// Each TEST_F below works on the fixture's plugin and host, through its helpers ext, params,
// value, text, id, save, load, create and activate.
class ClapModule : public ClapFixture
{};

TEST_F (ClapModule, OffersItsExtensionsAndNoOthers)
{
	// On _WIN32 the timer and posix-fd extensions are left out of the expected list, since the
	// plug-in does not offer them there.
	const char* offered[] = {CLAP_EXT_AUDIO_PORTS,
	                         CLAP_EXT_AUDIO_PORTS_CONFIG,
	                         CLAP_EXT_PARAMS,
	                         CLAP_EXT_STATE,
	                         CLAP_EXT_LATENCY,
	                         CLAP_EXT_TAIL,
	                         CLAP_EXT_RENDER,
	                         CLAP_EXT_NOTE_PORTS,
	                         CLAP_EXT_GUI,
	                         CLAP_EXT_PRESET_LOAD,
	                         CLAP_EXT_PRESET_LOAD_COMPAT,
#ifndef _WIN32
	                         CLAP_EXT_TIMER_SUPPORT,
	                         CLAP_EXT_POSIX_FD_SUPPORT
#endif
	};
	for (const char* id : offered)
		EXPECT_NE (plugin->get_extension (plugin, id), nullptr) << id;
	// Unknown IDs are refused, and so is the empty string. "clap.params.extra" begins with a real
	// ID, which shows that IDs must match exactly.
	for (const char* id : {"clap.voice-info", "clap.surround", "", "clap.params.extra"})
		EXPECT_EQ (plugin->get_extension (plugin, id), nullptr) << id;
	EXPECT_EQ (plugin->get_extension (plugin, nullptr), nullptr);

	// Ports: one main input and output, stereo; mono by configuration.
	const auto* ports = ext<clap_plugin_audio_ports_t> (CLAP_EXT_AUDIO_PORTS);
	for (bool input : {true, false})
	{
		ASSERT_EQ (ports->count (plugin, input), 1u);
		clap_audio_port_info_t info {};
		ASSERT_TRUE (ports->get (plugin, 0, input, &info));
		EXPECT_EQ (info.channel_count, 2u);
		EXPECT_STREQ (info.port_type, CLAP_PORT_STEREO);
		EXPECT_EQ (info.flags & CLAP_AUDIO_PORT_IS_MAIN,
		           static_cast<uint32_t> (CLAP_AUDIO_PORT_IS_MAIN));
		// CLAP_INVALID_ID: the main input and output are not declared as an in-place pair.
		EXPECT_EQ (info.in_place_pair, CLAP_INVALID_ID);
		EXPECT_FALSE (ports->get (plugin, 1, input, &info));
	}
	const auto* configs = ext<clap_plugin_audio_ports_config_t> (CLAP_EXT_AUDIO_PORTS_CONFIG);
	// Two configurations are offered. The one at index 1 is the mono one checked next.
	ASSERT_EQ (configs->count (plugin), 2u);
	clap_audio_ports_config_t config {};
	ASSERT_TRUE (configs->get (plugin, 1, &config));
	EXPECT_EQ (config.main_input_channel_count, 1u);
	EXPECT_EQ (config.main_output_channel_count, 1u);
	// Selecting it by its ID switches the main output port from stereo to mono.
	ASSERT_TRUE (configs->select (plugin, config.id));
	clap_audio_port_info_t mono {};
	ASSERT_TRUE (ports->get (plugin, 0, false, &mono));
	EXPECT_EQ (mono.channel_count, 1u);
	EXPECT_STREQ (mono.port_type, CLAP_PORT_MONO);
	// An ID that is not among the configurations is refused.
	EXPECT_FALSE (configs->select (plugin, 7));
	ASSERT_TRUE (activate (48000, 256));
	EXPECT_FALSE (configs->select (plugin, 0)); // not while active
	deactivate ();

	// One MIDI input, for the controllers the effect maps, and no output.
	const auto* notes = ext<clap_plugin_note_ports_t> (CLAP_EXT_NOTE_PORTS);
	EXPECT_EQ (notes->count (plugin, true), 1u);
	EXPECT_EQ (notes->count (plugin, false), 0u);
	clap_note_port_info_t note {};
	ASSERT_TRUE (notes->get (plugin, 0, true, &note));
	EXPECT_TRUE (note.supported_dialects & CLAP_NOTE_DIALECT_MIDI);
	EXPECT_EQ (note.preferred_dialect, static_cast<uint32_t> (CLAP_NOTE_DIALECT_MIDI));

	const auto* render = ext<clap_plugin_render_t> (CLAP_EXT_RENDER);
	EXPECT_FALSE (render->has_hard_realtime_requirement (plugin));
	EXPECT_TRUE (render->set (plugin, CLAP_RENDER_OFFLINE));
	EXPECT_TRUE (render->set (plugin, CLAP_RENDER_REALTIME));
	// 5 is neither render mode, so it is refused.
	EXPECT_FALSE (render->set (plugin, 5));
	// Offline processing is chosen at activation: while active, the host is asked to restart.
	ASSERT_TRUE (activate (48000, 256));
	EXPECT_TRUE (render->set (plugin, CLAP_RENDER_OFFLINE));
	// The mode change while active asks the host to restart exactly once.
	EXPECT_EQ (host.restart_requests, 1);
	EXPECT_TRUE (render->set (plugin, CLAP_RENDER_OFFLINE)); // no change, no restart
	EXPECT_EQ (host.restart_requests, 1);
	deactivate ();
	EXPECT_TRUE (render->set (plugin, CLAP_RENDER_REALTIME));
	// When inactive, switching back to realtime asks for no restart, because the mode is taken at
	// the next activation.
	EXPECT_EQ (host.restart_requests, 1);

	// Latency and tail as the VST 3 path reports them at the same rate.
	Vst3Amp amp;
	ASSERT_TRUE (amp.plug);
	ASSERT_TRUE (amp.plug->start (44100, 256, 2));
	ASSERT_TRUE (activate (44100, 256));
	EXPECT_EQ (ext<clap_plugin_latency_t> (CLAP_EXT_LATENCY)->get (plugin),
	           amp.plug->processor ()->getLatencySamples ());
	EXPECT_EQ (ext<clap_plugin_tail_t> (CLAP_EXT_TAIL)->get (plugin), 22050u); // 500 ms
	EXPECT_EQ (ext<clap_plugin_tail_t> (CLAP_EXT_TAIL)->get (plugin),
	           amp.plug->processor ()->getTailSamples ());
}

// Each parameter is the VST 3 one: its ID, title, role and range, its value and texts.
TEST_F (ClapModule, ParametersAreTheVst3Parameters)
{
	Vst3Amp amp;
	ASSERT_TRUE (amp.plug);
	IEditController* controller = amp.plug->controller ();
	const auto* p = params ();
	// The CLAP parameters are listed in the same order as the VST 3 controller's, index for index.
	ASSERT_EQ (p->count (plugin), 70u);
	ASSERT_EQ (static_cast<int32> (p->count (plugin)), controller->getParameterCount ());
	int bypass = 0, readOnly = 0, enums = 0;
	for (uint32_t i = 0; i < p->count (plugin); ++i)
	{
		ParameterInfo vst3 {};
		ASSERT_EQ (controller->getParameterInfo (static_cast<int32> (i), vst3), kResultOk);
		clap_param_info_t info {};
		ASSERT_TRUE (p->get_info (plugin, i, &info));
		EXPECT_EQ (info.id, vst3.id) << i;
		EXPECT_EQ (std::string (info.name), toUtf8 (vst3.title)) << i;
		// Read-only meters are neither automatable nor stepped in CLAP, whatever their VST 3 flags
		// say.
		const bool meter = vst3.flags & ParameterInfo::kIsReadOnly;
		EXPECT_EQ ((info.flags & CLAP_PARAM_IS_READONLY) != 0, meter) << i;
		EXPECT_EQ ((info.flags & CLAP_PARAM_IS_BYPASS) != 0,
		           (vst3.flags & ParameterInfo::kIsBypass) != 0)
		    << i;
		EXPECT_EQ ((info.flags & CLAP_PARAM_IS_AUTOMATABLE) != 0,
		           !meter && (vst3.flags & ParameterInfo::kCanAutomate) != 0)
		    << i;
		// CLAP's bypass is a switch.
		const bool isBypass = vst3.flags & ParameterInfo::kIsBypass;
		// Bypass counts as one step, a 0/1 switch, whatever stepCount it has in VST 3.
		const int32 steps = isBypass ? 1 : vst3.stepCount;
		EXPECT_EQ ((info.flags & CLAP_PARAM_IS_STEPPED) != 0, !meter && steps > 0) << i;
		if (info.flags & CLAP_PARAM_IS_ENUM)
		{
			EXPECT_TRUE (info.flags & CLAP_PARAM_IS_STEPPED) << i;
		}
		bypass += (info.flags & CLAP_PARAM_IS_BYPASS) != 0;
		readOnly += meter;
		enums += (info.flags & CLAP_PARAM_IS_ENUM) != 0;
		EXPECT_EQ (info.min_value, 0.0) << i;
		// A stepped parameter's CLAP range runs over its step numbers, 0 to steps; a continuous
		// one keeps 0 to 1.
		EXPECT_EQ (info.max_value, steps > 0 ? steps : 1.0) << i;
		// The default maps the same way. Example: stepCount 12 with normalized default 0.5 gives
		// round(6.0) = 6; a continuous default stays normalized.
		EXPECT_DOUBLE_EQ (info.default_value, steps > 0
		                                          ? std::round (vst3.defaultNormalizedValue * steps)
		                                          : vst3.defaultNormalizedValue)
		    << i;
		EXPECT_GE (info.default_value, info.min_value) << i;
		EXPECT_LE (info.default_value, info.max_value) << i;
		// The value and its text, as the controller has them.
		const double normalized = controller->getParamNormalized (vst3.id);
		// The current value follows the same mapping as the default: the step number for lists,
		// the normalized value otherwise.
		EXPECT_DOUBLE_EQ (value (info.id), steps > 0 ? std::round (normalized * steps) : normalized)
		    << i;
		String128 display {};
		controller->getParamStringByValue (vst3.id, normalized, display);
		std::string expected = toUtf8 (display);
		// When the VST 3 parameter has units, CLAP's text is the controller's display string, a
		// space, then the units.
		if (vst3.units[0])
			expected += " " + toUtf8 (vst3.units);
		EXPECT_EQ (text (info.id), expected) << i;
	}
	// One bypass switch, four read-only meters, and more than five list parameters.
	EXPECT_EQ (bypass, 1);
	EXPECT_EQ (readOnly, 4);
	EXPECT_GT (enums, 5);
	clap_param_info_t info {};
	// Index 70 is one past the last parameter.
	EXPECT_FALSE (p->get_info (plugin, 70, &info));
	double v = 0;
	// 0xDEAD is not among the parameter IDs, so both lookups fail.
	EXPECT_FALSE (p->get_value (plugin, 0xDEAD, &v));
	char buffer[8];
	EXPECT_FALSE (p->value_to_text (plugin, 0xDEAD, 0, buffer, sizeof buffer));
}

TEST_F (ClapModule, TextsConvertBothWaysThroughTheParameterObjects)
{
	const struct
	{
		const char* name;
		const char* text;
		double value; // the CLAP value: normalized, or the step for lists
	} cases[] = {
	    {"GuitarType", "BASS", 1},
	    {"TSModel", "Voigt_1940", -1},
	    {"Microphone", "R122MKII", -1},
	    {"Cab", "A1x12", -1},
	    {"Tubes", "2", -1},
	    {"Gain", "0.75", -1},
	    {"MHP Freq", "200.00", -1},
	};
	Vst3Amp amp;
	ASSERT_TRUE (amp.plug);
	IEditController* controller = amp.plug->controller ();
	const auto* p = params ();
	// For each case, the text goes through CLAP's text_to_value and the controller's
	// getParamValueByString. The two results must agree once mapped to CLAP's scale, and the
	// printed text must read back to the same value.
	for (const auto& c : cases)
	{
		const clap_id param = id (c.name);
		ASSERT_NE (param, CLAP_INVALID_ID) << c.name;
		double v = -1;
		ASSERT_TRUE (p->text_to_value (plugin, param, c.text, &v)) << c.name;
		// A negative expected value means only the cross-check against the controller applies.
		if (c.value >= 0)
		{
			EXPECT_EQ (v, c.value) << c.name;
		}
		// The controller's own reading of the text.
		String128 wide {};
		// The ASCII text is widened byte by byte. The String128 starts zero-filled, so the copy
		// stays terminated.
		for (int k = 0; c.text[k]; ++k)
			wide[k] = static_cast<char16> (c.text[k]);
		ParamValue normalized = -1;
		ASSERT_EQ (controller->getParamValueByString (param, wide, normalized), kResultOk);
		clap_param_info_t info {};
		// Finds the parameter's info by scanning for its ID. Its max_value decides whether the
		// controller's normalized value must be scaled to a step number.
		for (uint32_t i = 0; i < p->count (plugin); ++i)
			if (p->get_info (plugin, i, &info) && info.id == param)
				break;
		// Example: a list with max_value 12 and a normalized 0.5 from the controller gives step 6.
		// A parameter with max 1 is compared unscaled.
		EXPECT_DOUBLE_EQ (v, info.max_value > 1 ? std::round (normalized * info.max_value)
		                                        : normalized)
		    << c.name;
		char shown[128] = {};
		ASSERT_TRUE (p->value_to_text (plugin, param, v, shown, sizeof shown)) << c.name;
		// rfind(text, 0) == 0 means the shown text starts with the case's text, which leaves room
		// for appended units such as " Hz".
		EXPECT_EQ (std::string (shown).rfind (c.text, 0), 0u) << c.name << ": " << shown;
		// What value_to_text wrote, units and all, reads back as the same value.
		double back = -1;
		ASSERT_TRUE (p->text_to_value (plugin, param, shown, &back)) << shown;
		EXPECT_DOUBLE_EQ (back, v) << c.name;
	}
	double v = 0;
	// Text that is not a number, and a name that is not in the list, are both refused.
	EXPECT_FALSE (p->text_to_value (plugin, id ("Gain"), "loud", &v));
	EXPECT_FALSE (p->text_to_value (plugin, id ("GuitarType"), "TUBA", &v));
	// A text that does not fit its buffer is cut, and terminated.
	char small[4];
	// Filling the buffer with 0x7F first makes a missing terminator visible at small[3].
	std::memset (small, 0x7F, sizeof small);
	ASSERT_TRUE (p->value_to_text (plugin, id ("TSModel"), 3, small, sizeof small));
	// The entry's name is cut to three characters plus the terminating zero.
	EXPECT_EQ (small[3], 0);
}

// A host that is not processing hands values over with flush: the effect takes them at once,
// and a state saved then holds them, the very state of the VST 3 path after the same edits.
TEST_F (ClapModule, FlushAppliesValuesWithoutProcessing)
{
	const struct
	{
		const char* name;
		double value;
	} edits[] = {{"Gain", 0.8}, {"GuitarType", 1}, {"VectorJoystick X", 0.25}, {"Bypass", 1}};
	clap_test_events_t* in = new clap_test_events_t;
	clap_test_events_t* out = new clap_test_events_t;
	clap_test_events_init (in);
	clap_test_events_init (out);
	for (const auto& e : edits)
	{
		const clap_event_param_value_t event = paramEvent (id (e.name), e.value);
		ASSERT_TRUE (clap_test_events_push (in, &event.header));
	}
	// The state is saved before the flush so the test can show that flush changed it.
	const std::vector<char> before = save ();
	// The plug-in is inactive here, so this flush runs on the main thread.
	params ()->flush (plugin, &in->input, &out->output);
	for (const auto& e : edits)
		EXPECT_EQ (value (id (e.name)), e.value) << e.name;
	EXPECT_EQ (text (id ("GuitarType")), "BASS");
	const std::vector<char> flushed = save ();
	EXPECT_NE (flushed, before);

	Vst3Amp amp;
	ASSERT_TRUE (amp.plug);
	for (const auto& e : edits)
	{
		clap_param_info_t info {};
		for (uint32_t i = 0; i < params ()->count (plugin); ++i)
			if (params ()->get_info (plugin, i, &info) && info.id == id (e.name))
				break;
		// Dividing by max_value turns the CLAP value back into VST 3's normalized value. Example:
		// a list at step 1 of max 1 gives 1.0; Gain 0.8 of max 1 stays 0.8.
		amp.plug->inputChanges ().set (info.id, e.value / info.max_value);
	}
	amp.plug->flushParameters ();
	std::vector<char> vst3;
	ASSERT_TRUE (amp.plug->saveState (vst3));
	// The state after CLAP's flush must be byte for byte the VST 3 path's state after the same
	// edits.
	EXPECT_EQ (flushed, vst3);

	// Active but not processing: flush on the audio thread.
	ASSERT_TRUE (activate (48000, 128));
	clap_test_events_clear (in);
	const clap_event_param_value_t gain = paramEvent (id ("Gain"), 0.3);
	clap_test_events_push (in, &gain.header);
	onAudioThread ([&] { params ()->flush (plugin, &in->input, &out->output); });
	EXPECT_EQ (value (id ("Gain")), 0.3);
	// No misbehaviour is logged, so flush is accepted on the audio thread while active.
	EXPECT_EQ (host.misbehaving_logs, 0) << host.last_log;
	delete in;
	delete out;
}

TEST_F (ClapModule, StateRoundTripInSmallPiecesAndRefusal)
{
	const struct
	{
		const char* name;
		double value;
	} edits[] = {{"Gain", 0.75}, {"GuitarType", 1}, {"VectorJoystick X", 0.25}, {"Cab", 3}};
	clap_test_events_t* in = new clap_test_events_t;
	clap_test_events_init (in);
	for (const auto& e : edits)
	{
		const clap_event_param_value_t event = paramEvent (id (e.name), e.value);
		clap_test_events_push (in, &event.header);
	}
	// The output list is passed as null for this flush.
	params ()->flush (plugin, &in->input, nullptr);
	delete in;

	// The state is streamed one byte at a time, seven at a time, and in one piece larger than the
	// whole 222-byte state.
	for (size_t step : {size_t (1), size_t (7), size_t (4096)})
	{
		const std::vector<char> saved = save (plugin, step);
		ASSERT_EQ (saved.size (), 222u) << step;
		EXPECT_EQ (saved[0], 1) << step; // version 1, little-endian
		const clap_plugin_t* other = create ();
		ASSERT_NE (other, nullptr);
		ASSERT_TRUE (load (saved, other, step)) << step;
		// Loading and then saving again reproduces the same bytes, whatever the chunk size.
		EXPECT_EQ (save (other), saved) << step;
		for (const auto& e : edits)
			EXPECT_NEAR (value (id (e.name, other), other), e.value, 1e-4) << e.name;
		EXPECT_EQ (text (id ("GuitarType", other), other), "BASS");
	}
	// Loading a state asked the host to rescan parameter values.
	EXPECT_GT (host.rescans, 0);
	EXPECT_TRUE (host.rescan_flags & CLAP_PARAM_RESCAN_VALUES);

	// Streams and chunks the effect refuses leave it as it was.
	const std::vector<char> saved = save ();
	std::vector<char> truncated (saved.begin (), saved.begin () + 100);
	std::vector<char> badIndex = saved;
	// Byte 156 (8 + 4 × 37) is set to 9.
	badIndex[8 + 4 * 37] = 9; // GuitarType has two entries
	// 2 << 20 = 2,097,152 bytes of ones.
	std::vector<char> tooLong (2 << 20, 1);
	const clap_plugin_t* fresh = create ();
	const std::vector<char> freshState = save (fresh);
	// Each bad input must be refused without touching the plug-in: the saved state and
	// GuitarType's text stay as before.
	for (const std::vector<char>* bad : {&truncated, &badIndex, &tooLong})
	{
		EXPECT_FALSE (load (*bad)) << bad->size ();
		EXPECT_EQ (save (), saved);
		EXPECT_EQ (text (id ("GuitarType")), "BASS");
	}
	// A fresh plug-in's valid state, cut off part way through the read, must leave the earlier
	// state intact.
	EXPECT_FALSE (load (freshState, plugin, 5, 50)); // the stream fails part way
	EXPECT_EQ (save (), saved);
	// An empty stream is refused as well.
	EXPECT_FALSE (load ({}));
	EXPECT_EQ (save (), saved);
	// A stream that refuses to be written to.
	clap_test_stream_t stream;
	clap_test_stream_init (&stream, 16);
	// The stream refuses writes at fail_at, so save has to report failure.
	stream.fail_at = 32;
	EXPECT_FALSE (ext<clap_plugin_state_t> (CLAP_EXT_STATE)->save (plugin, &stream.output));
	clap_test_stream_free (&stream);
}

// Every entry point checks its thread: a call on the wrong one is refused and logged as the
// host's misbehaviour, whether the host checks threads itself or the plug-in falls back to
// the thread that initialized it.
TEST_F (ClapModule, CallsOnTheWrongThreadAreCaught)
{
	const clap_id gain = id ("Gain");
	const double before = value (gain);
	const std::vector<char> state = save ();
	const auto* p = params ();
	// Five calls from a thread that is neither main nor audio: count, get_value, flush, save and
	// activate. Each is refused and logged, which makes the five logs checked below.
	onOtherThread ([&] {
		// A refused count reads as zero parameters.
		EXPECT_EQ (p->count (plugin), 0u);
		double v = 0;
		EXPECT_FALSE (p->get_value (plugin, gain, &v));
		clap_test_events_t* in = new clap_test_events_t;
		clap_test_events_init (in);
		const clap_event_param_value_t event = paramEvent (gain, 0.9);
		clap_test_events_push (in, &event.header);
		p->flush (plugin, &in->input, nullptr); // inactive: main thread only
		delete in;
		clap_test_stream_t stream;
		clap_test_stream_init (&stream, 64);
		EXPECT_FALSE (ext<clap_plugin_state_t> (CLAP_EXT_STATE)->save (plugin, &stream.output));
		clap_test_stream_free (&stream);
		EXPECT_FALSE (plugin->activate (plugin, 48000, 1, 64));
	});
	EXPECT_EQ (host.misbehaving_logs, 5);
	EXPECT_NE (std::string (host.last_log).find ("wrong thread"), std::string::npos);
	EXPECT_EQ (value (gain), before);
	// The refused flush applied nothing, and the state is unchanged.
	EXPECT_EQ (save (), state);

	// The audio calls on the main thread.
	ASSERT_TRUE (activate (48000, 64));
	// start_processing is an audio-thread call, so on the main thread it is refused and logged.
	EXPECT_FALSE (plugin->start_processing (plugin));
	onAudioThread ([&] { EXPECT_TRUE (plugin->start_processing (plugin)); });
	std::vector<float> l (64), r (64);
	float* outs[2] = {l.data (), r.data ()};
	clap_audio_buffer_t out {outs, nullptr, 2, 0, 0};
	clap_process_t process {};
	process.frames_count = 64;
	process.audio_outputs = &out;
	process.audio_outputs_count = 1;
	// A process call on the main thread returns CLAP_PROCESS_ERROR and is logged. The same call on
	// the audio thread succeeds.
	EXPECT_EQ (plugin->process (plugin, &process), CLAP_PROCESS_ERROR);
	onAudioThread ([&] {
		EXPECT_EQ (plugin->process (plugin, &process), CLAP_PROCESS_CONTINUE);
		// Main-thread calls from the audio thread.
		EXPECT_EQ (ext<clap_plugin_latency_t> (CLAP_EXT_LATENCY)->get (plugin), 0u);
		// stop_processing belongs on the audio thread, so it adds no log.
		plugin->stop_processing (plugin);
	});
	// Three more logs: start_processing and process on the main thread, and latency's get on the
	// audio thread.
	EXPECT_EQ (host.misbehaving_logs, 5 + 3);

	// Without the host's thread check, the thread that initialized the plug-in is the main one.
	host.offer_thread_check = false;
	const clap_plugin_t* other = create ();
	ASSERT_NE (other, nullptr);
	EXPECT_EQ (params (other)->count (other), 70u);
	onOtherThread ([&] { EXPECT_EQ (params (other)->count (other), 0u); });
	// Only the other thread's count is logged, which makes one more.
	EXPECT_EQ (host.misbehaving_logs, 5 + 3 + 1);
}

// Latency changes only while being activated, and the host hears of it then.
TEST_F (ClapModule, ALatencyChangedByActivationIsAnnounced)
{
	// The quality setting written to the settings folder is read at each activation, which is what
	// changes the latency between the two activations below.
	Ferrowind::Test::SettingsFolder settings;
	ASSERT_TRUE (settings.valid ());
	settings.write ("quality=anti-aliased\n");
	const clap_plugin_t* p = create ();
	ASSERT_NE (p, nullptr);
	const auto* latency = ext<clap_plugin_latency_t> (CLAP_EXT_LATENCY, p);
	ASSERT_TRUE (activate (48000, 256, p));
	// The latency with anti-aliased quality, kept for comparison after the setting changes.
	const uint32_t live = latency->get (p);
	deactivate (p);
	// Zeroing the counter leaves only announcements from the next activation to count.
	host.latency_changes = 0;
	settings.write ("quality=as-specified\n");
	ASSERT_TRUE (activate (48000, 256, p));
	EXPECT_NE (latency->get (p), live);
	// 571 samples at 48000 Hz with the as-specified setting.
	EXPECT_EQ (latency->get (p), 571u);
	EXPECT_EQ (host.latency_changes, 1);
	deactivate (p);
	ASSERT_TRUE (activate (48000, 256, p)); // unchanged: nothing to announce
	EXPECT_EQ (host.latency_changes, 1);
	// The change is announced as a latency change, with no restart request.
	EXPECT_EQ (host.restart_requests, 0);
}

TEST_F (ClapModule, PresetDiscoveryListsTheFactoryPresetsAndLoadsThem)
{
	const auto* presets = static_cast<const clap_preset_discovery_factory_t*> (
	    clap_test_host_factory (&host, CLAP_PRESET_DISCOVERY_FACTORY_ID));
	ASSERT_NE (presets, nullptr);
	// Exactly one preset provider is offered.
	ASSERT_EQ (presets->count (presets), 1u);
	const auto* d = presets->get_descriptor (presets, 0);
	ASSERT_NE (d, nullptr);

	// Collects what the indexer and receiver callbacks report. The callbacks are capture-free
	// lambdas so they convert to C function pointers, and they reach this Record through
	// indexer_data or receiver_data.
	struct Record
	{
		std::vector<clap_preset_discovery_location_t> locations;
		std::vector<std::pair<std::string, std::string>> presets; // name, key
		std::vector<std::string> pluginIds;
		std::vector<uint32_t> flags;
	} record;
	clap_preset_discovery_indexer_t indexer {};
	indexer.clap_version = CLAP_VERSION_INIT;
	indexer.name = "test indexer";
	indexer.indexer_data = &record;
	indexer.declare_filetype = [] (const clap_preset_discovery_indexer_t*,
	                               const clap_preset_discovery_filetype_t*) { return true; };
	indexer.declare_location = [] (const clap_preset_discovery_indexer_t* i,
	                               const clap_preset_discovery_location_t* location) {
		static_cast<Record*> (i->indexer_data)->locations.push_back (*location);
		return true;
	};
	indexer.declare_soundpack = [] (const clap_preset_discovery_indexer_t*,
	                                const clap_preset_discovery_soundpack_t*) { return true; };
	indexer.get_extension = [] (const clap_preset_discovery_indexer_t*, const char*) {
		return static_cast<const void*> (nullptr);
	};
	// An unknown provider ID yields no provider.
	EXPECT_EQ (presets->create (presets, &indexer, "no.such.provider"), nullptr);
	const clap_preset_discovery_provider_t* provider = presets->create (presets, &indexer, d->id);
	ASSERT_NE (provider, nullptr);
	ASSERT_TRUE (provider->init (provider));
	// init declares one location: the plug-in itself, marked as factory content.
	ASSERT_EQ (record.locations.size (), 1u);
	EXPECT_EQ (record.locations[0].kind,
	           static_cast<uint32_t> (CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN));
	EXPECT_TRUE (record.locations[0].flags & CLAP_PRESET_DISCOVERY_IS_FACTORY_CONTENT);

	clap_preset_discovery_metadata_receiver_t receiver {};
	receiver.receiver_data = &record;
	receiver.begin_preset = [] (const clap_preset_discovery_metadata_receiver_t* r,
	                            const char* name, const char* key) {
		// A null key is stored as an empty string, so the pair can still be built.
		static_cast<Record*> (r->receiver_data)->presets.emplace_back (name, key ? key : "");
		return true;
	};
	receiver.add_plugin_id = [] (const clap_preset_discovery_metadata_receiver_t* r,
	                             const clap_universal_plugin_id_t* id) {
		static_cast<Record*> (r->receiver_data)
		    ->pluginIds.push_back (std::string (id->abi) + ":" + id->id);
	};
	receiver.set_flags = [] (const clap_preset_discovery_metadata_receiver_t* r, uint32_t flags) {
		static_cast<Record*> (r->receiver_data)->flags.push_back (flags);
	};
	// Asks for every preset at that location. Each one arrives as a begin_preset, followed by its
	// plug-in ID and flags.
	ASSERT_TRUE (provider->get_metadata (provider, record.locations[0].kind,
	                                     record.locations[0].location, &receiver));
	provider->destroy (provider);

	// The VST 3 program list, name by name, keyed by number.
	Vst3Amp amp;
	ASSERT_TRUE (amp.plug);
	auto* units = FUnknownPtr<IUnitInfo> (amp.plug->component ()).getInterface ();
	ASSERT_NE (units, nullptr);
	// One preset for each of the 13 VST 3 programs, in program order.
	ASSERT_EQ (record.presets.size (), 13u);
	for (int32 i = 0; i < 13; ++i)
	{
		String128 name {};
		ASSERT_EQ (units->getProgramName (kPresetsId, i, name), kResultOk);
		EXPECT_EQ (record.presets[i].first, toUtf8 (name)) << i;
		// Each key is the program's index written in decimal, for example "4" for the fifth
		// program.
		EXPECT_EQ (record.presets[i].second, std::to_string (i));
		EXPECT_EQ (record.pluginIds[i], std::string ("clap:") + kPluginId);
		EXPECT_EQ (record.flags[i],
		           static_cast<uint32_t> (CLAP_PRESET_DISCOVERY_IS_FACTORY_CONTENT));
	}

	// Loading one by its key: this preset plays a bass.
	const auto* load = ext<clap_plugin_preset_load_t> (CLAP_EXT_PRESET_LOAD);
	// The fresh plug-in starts on the guitar setting, so the load below visibly changes it.
	ASSERT_EQ (text (id ("GuitarType")), "GUITAR");
	host.rescans = 0;
	// A plug-in-kind location has no path, only the key.
	ASSERT_TRUE (load->from_location (plugin, CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr, "4"));
	EXPECT_EQ (text (id ("GuitarType")), "BASS");
	EXPECT_EQ (value (kPresetsId), 4.0);
	EXPECT_GT (host.rescans, 0);
	EXPECT_EQ (host.presets_loaded, 1);
	// Refused keys: one past the last program, a negative number, non-numeric text, and the empty
	// string.
	for (const char* bad : {"13", "-1", "x", ""})
		EXPECT_FALSE (
		    load->from_location (plugin, CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr, bad))
		    << bad;
	// A file location whose path is not a preset is refused.
	EXPECT_FALSE (load->from_location (plugin, CLAP_PRESET_DISCOVERY_LOCATION_FILE, "/tmp/x", "1"));
	// After the refusals, the program parameter still shows the preset loaded last.
	EXPECT_EQ (value (kPresetsId), 4.0);
}

#ifdef FERROWIND_PRESETS_DIR
// The factory presets as installed .vstpreset files, in the user's folder: listed file by file
// and loaded to the very state their program-list entries give.
TEST_F (ClapModule, PresetDiscoveryListsAndLoadsPresetFiles)
{
	namespace fs = std::filesystem;
	// A temporary HOME puts the user preset folder where the test can fill it and later remove it.
	const std::string home = Ferrowind::Test::makeTemporaryFolder ("clap-presets");
	ASSERT_FALSE (home.empty ());
	const char* saved = std::getenv ("HOME");
	const std::string savedHome = saved ? saved : "";
	Ferrowind::Test::setEnvironment ("HOME", home.c_str ());
	// The user preset folder under HOME. The provider is expected to declare it as its first file
	// location.
	const fs::path folder = fs::path (home) / ".vst3/presets/Kestrune/FerrowindV0030";
	fs::create_directories (folder);
	std::vector<std::string> files;
	for (const auto& entry : fs::directory_iterator (FERROWIND_PRESETS_DIR))
		if (entry.path ().extension () == ".vstpreset")
		{
			fs::copy_file (entry.path (), folder / entry.path ().filename ());
			files.push_back ((folder / entry.path ().filename ()).string ());
		}
	ASSERT_EQ (files.size (), 13u);
	// A file with the right extension but no valid preset inside. Its metadata request must fail
	// and report exactly one error.
	std::ofstream (folder / "stranger.vstpreset") << "VST3 but not really";

	const auto* presets = static_cast<const clap_preset_discovery_factory_t*> (
	    clap_test_host_factory (&host, CLAP_PRESET_DISCOVERY_FACTORY_ID));
	struct Record
	{
		std::vector<std::string> fileLocations;
		std::vector<std::string> names;
		std::vector<bool> keyless;
		std::vector<uint32_t> flags;
		int errors = 0;
		std::string extension;
	} record;
	clap_preset_discovery_indexer_t indexer {};
	indexer.clap_version = CLAP_VERSION_INIT;
	indexer.name = "test indexer";
	indexer.indexer_data = &record;
	indexer.declare_filetype = [] (const clap_preset_discovery_indexer_t* i,
	                               const clap_preset_discovery_filetype_t* type) {
		// Keeps the file extension the provider declares; it must be "vstpreset".
		static_cast<Record*> (i->indexer_data)->extension = type->file_extension;
		return true;
	};
	indexer.declare_location = [] (const clap_preset_discovery_indexer_t* i,
	                               const clap_preset_discovery_location_t* location) {
		// Only file locations are kept. Any other kind is accepted but ignored.
		if (location->kind == CLAP_PRESET_DISCOVERY_LOCATION_FILE)
			static_cast<Record*> (i->indexer_data)->fileLocations.push_back (location->location);
		return true;
	};
	const auto* provider =
	    presets->create (presets, &indexer, presets->get_descriptor (presets, 0)->id);
	ASSERT_NE (provider, nullptr);
	ASSERT_TRUE (provider->init (provider));
	EXPECT_EQ (record.extension, "vstpreset");
	ASSERT_FALSE (record.fileLocations.empty ());
	EXPECT_EQ (fs::path (record.fileLocations[0]), folder);

	clap_preset_discovery_metadata_receiver_t receiver {};
	receiver.receiver_data = &record;
	// Counts errors so the single error from the stranger file can be checked.
	receiver.on_error = [] (const clap_preset_discovery_metadata_receiver_t* r, int32_t,
	                        const char*) { ++static_cast<Record*> (r->receiver_data)->errors; };
	receiver.begin_preset = [] (const clap_preset_discovery_metadata_receiver_t* r,
	                            const char* name, const char* key) {
		static_cast<Record*> (r->receiver_data)->names.push_back (name);
		// File presets come without a key, so a null key is recorded as true.
		static_cast<Record*> (r->receiver_data)->keyless.push_back (key == nullptr);
		return true;
	};
	receiver.set_flags = [] (const clap_preset_discovery_metadata_receiver_t* r, uint32_t flags) {
		static_cast<Record*> (r->receiver_data)->flags.push_back (flags);
	};
	for (const std::string& file : files)
		EXPECT_TRUE (provider->get_metadata (provider, CLAP_PRESET_DISCOVERY_LOCATION_FILE,
		                                     file.c_str (), &receiver))
		    << file;
	const std::string stranger = (folder / "stranger.vstpreset").string ();
	EXPECT_FALSE (provider->get_metadata (provider, CLAP_PRESET_DISCOVERY_LOCATION_FILE,
	                                      stranger.c_str (), &receiver));
	provider->destroy (provider);
	EXPECT_EQ (record.errors, 1);
	ASSERT_EQ (record.names.size (), 13u);
	for (size_t i = 0; i < files.size (); ++i)
	{
		// Each preset's name is its file's name without the extension. The flags mark it as user
		// content, unlike the factory entries.
		EXPECT_EQ (record.names[i], fs::path (files[i]).stem ().string ());
		EXPECT_TRUE (record.keyless[i]);
		EXPECT_EQ (record.flags[i], static_cast<uint32_t> (CLAP_PRESET_DISCOVERY_IS_USER_CONTENT));
	}

	// Each file loads the state its program-list entry gives.
	const auto* load = ext<clap_plugin_preset_load_t> (CLAP_EXT_PRESET_LOAD);
	// The first, a middle and the last of the 13 programs.
	for (int program : {0, 4, 12})
	{
		const clap_plugin_t* byKey = create ();
		const std::string key = std::to_string (program);
		ASSERT_TRUE (load->from_location (byKey, CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr,
		                                  key.c_str ()));
		char name[256] = {};
		// The program parameter's text for a step is that program's name, which is also the stem
		// of its preset file.
		params (byKey)->value_to_text (byKey, kPresetsId, program, name, sizeof name);
		const auto file = std::find_if (files.begin (), files.end (), [&] (const std::string& f) {
			return fs::path (f).stem ().string () == name;
		});
		ASSERT_NE (file, files.end ()) << name;
		const clap_plugin_t* byFile = create ();
		const int loadedBefore = host.presets_loaded;
		ASSERT_TRUE (load->from_location (byFile, CLAP_PRESET_DISCOVERY_LOCATION_FILE,
		                                  file->c_str (), nullptr));
		// Loading a file counts as one preset load on the host.
		EXPECT_EQ (host.presets_loaded, loadedBefore + 1);
		// Loading by file and loading by key give byte-identical states.
		EXPECT_EQ (save (byFile), save (byKey)) << name;
	}
	const std::vector<char> before = save ();
	EXPECT_FALSE (load->from_location (plugin, CLAP_PRESET_DISCOVERY_LOCATION_FILE,
	                                   stranger.c_str (), nullptr));
	EXPECT_FALSE (load->from_location (plugin, CLAP_PRESET_DISCOVERY_LOCATION_FILE,
	                                   (folder / "missing.vstpreset").string ().c_str (), nullptr));
	// The refused loads, a file that is not a preset and a missing file, leave the state
	// unchanged.
	EXPECT_EQ (save (), before);

	// Restores HOME. If it was unset before, the null pointer is passed instead of a string.
	Ferrowind::Test::setEnvironment ("HOME", saved ? savedHome.c_str () : nullptr);
	fs::remove_all (home);
}
#endif

} // namespace
} // namespace Ferrowind::Clap::Test
