// The built LV2 bundle through lilv, as an LV2 host loads it: its ports against the parameter
// list hosts see, its presets against the factory presets, its sound against the VST 3 path's,
// its state, and its latency.

#include "tests/common/CountingAllocator.h"
#include "tests/common/HostParameters.h"
#include "tests/common/SettingsFolder.h"
#include "tests/lv2/Lv2TestHost.h"

#include "bridge/ParameterTable.h"
#include "lv2/Lv2Ports.h"

#include "sdk/hosting/PlugInstance.h"
#include "sdk/hosting/PluginModule.h"

#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/units/units.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Ferrowind::Lv2::Test {
namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;
using Ferrowind::Test::HostParameter;
namespace HostFlag = Ferrowind::Test::HostFlag;

// Program-list parameter id. The tests select program n by setting this parameter to the
// normalized form of the plain value n.
constexpr ParamID kPresetsId = 0x70727374;
// Both paths run at 48 kHz in blocks of 256 frames. Every render length below is a whole number of
// kBlock, because the render loops always pass full blocks.
constexpr double kRate = 48000;
constexpr int kBlock = 256;

// Plucked, decaying partials with a little noise: enough to drive every stage.
std::vector<float> guitarLike (int frames, int seed)
{
	std::vector<float> x (static_cast<size_t> (frames));
	// The seed also offsets the noise generator, so inputs with different seeds differ in both
	// tone and noise.
	uint32_t noise = 12345u + static_cast<uint32_t> (seed);
	for (int i = 0; i < frames; ++i)
	{
		const double t = i / kRate;
		// Time since the last pluck. The note restarts every 0.25 s, which is every 12000 frames
		// at 48 kHz.
		const double note = std::fmod (t, 0.25);
		double v = 0;
		// Six harmonics of a fundamental at 110 Hz × (1 + seed/2): seed 0 gives 110 Hz, seed 1
		// gives 165 Hz and seed 3 gives 275 Hz. Harmonic h has amplitude 1/h and decays by
		// exp(-8h) per second after each pluck.
		for (int h = 1; h <= 6; ++h)
			v += std::sin (2 * M_PI * 110.0 * (1 + seed * 0.5) * h * t) * std::exp (-note * 8 * h) /
			     h;
		// Linear congruential step modulo 2^32. Its top 24 bits are scaled into [-0.5, 0.5) and
		// then by 0.002, adding at most ±0.001 of noise to the partials.
		noise = noise * 1664525u + 1013904223u;
		x[static_cast<size_t> (i)] = static_cast<float> (
		    0.4 * v + 0.002 * (static_cast<double> (noise >> 8) / (1 << 24) - 0.5));
	}
	return x;
}

// Largest difference relative to the reference's peak, in dB.
double differenceDb (const std::vector<float>& a, const std::vector<float>& b)
{
	// b must hold at least a.size() samples. a is the reference, and its peak scales the result.
	double peak = 0, diff = 0;
	for (size_t i = 0; i < a.size (); ++i)
	{
		peak = std::max (peak, std::fabs (static_cast<double> (a[i])));
		diff = std::max (diff, std::fabs (static_cast<double> (a[i]) - b[i]));
	}
	// A silent reference gives 0 dB, so a check against a negative limit fails instead of passing
	// on silence.
	if (peak == 0)
		return 0;
	// Identical signals give -400 dB instead of log10(0). For example, a peak of 0.5 and a largest
	// difference of 5e-7 give 20·log10(1e-6) = -120 dB, which is the limit the render tests use.
	return diff == 0 ? -400 : 20 * std::log10 (diff / peak);
}

// Largest absolute sample. It is used to confirm a reference render is not silent before comparing
// against it.
double peakOf (const std::vector<float>& a)
{
	double peak = 0;
	for (float v : a)
		peak = std::max (peak, std::fabs (static_cast<double> (v)));
	return peak;
}

// Fixture for every test here. It holds the lilv world with the built bundle, the settings folder,
// and a VST 3 module loaded on first use.
class Lv2Bundle : public ::testing::Test
{
protected:
	void SetUp () override
	{
		// Runs before each test body, so the settings are written before any instance in that test
		// is created. If the bundle has no plug-in, the test stops here.
		ASSERT_TRUE (settings.valid ());
		settings.write ("quality=as-specified\n");
		ASSERT_NE (world.plugin (), nullptr) << "no plug-in in " FERROWIND_LV2_BUNDLE;
	}

	// Each call returns a new VST 3 instance from one module, which is loaded once per fixture and
	// reused. A failed load returns nullptr and drops the error text.
	std::unique_ptr<Host::PlugInstance> vst3 ()
	{
		std::string error;
		if (!module)
			module = Host::PluginModule::load (FERROWIND_BUNDLE_PATH, error);
		if (!module)
			return nullptr;
		return Host::PlugInstance::create (module->factory (), error);
	}

	// Returns nullptr when the plug-in has no port with that symbol. The temporary string node is
	// freed before returning.
	const LilvPort* portBySymbol (const std::string& symbol)
	{
		LilvNode* node = lilv_new_string (world.world (), symbol.c_str ());
		const LilvPort* port = lilv_plugin_get_port_by_symbol (world.plugin (), node);
		lilv_node_free (node);
		return port;
	}

	// world.uri hands back a node this method owns, so the node is freed once lilv has answered.
	bool hasProperty (const LilvPort* port, const char* uri)
	{
		LilvNode* node = world.uri (uri);
		const bool has = lilv_port_has_property (world.plugin (), port, node);
		lilv_node_free (node);
		return has;
	}

	// Same ownership as hasProperty: the class node is freed after the lookup.
	bool isA (const LilvPort* port, const char* uri)
	{
		LilvNode* node = world.uri (uri);
		const bool is = lilv_port_is_a (world.plugin (), port, node);
		lilv_node_free (node);
		return is;
	}

	Ferrowind::Test::SettingsFolder settings; // "as specified", whatever the user chose
	Lv2TestWorld world {FERROWIND_LV2_BUNDLE};
	// Empty until vst3() first loads it. It then lives as long as the fixture, so every instance
	// it creates comes from the same loaded module.
	std::unique_ptr<Host::PluginModule> module;
};

// Every parameter hosts see has its port, in the host order after the fixed ports, with the
// title, range, default, list entries and unit of the parameter list; the program list is the
// presets, not a port.
TEST_F (Lv2Bundle, PortsMatchTheParameterList)
{
	const LilvPlugin* plugin = world.plugin ();
	const std::vector<HostParameter> list = Ferrowind::Test::hostParameters ();
	// Parameter ports follow the fixed audio and latency ports. index advances once per listed
	// parameter except the program list, so it ends at the port count when no port is missing or
	// extra.
	uint32_t index = kFirstParameterPort;
	std::set<std::string> symbols;
	for (const HostParameter& p : list)
	{
		SCOPED_TRACE (p.title);
		// The program list has no port because the presets carry it, so it consumes no index.
		if (p.flags & HostFlag::kIsProgramChange)
			continue;
		const LilvPort* port = lilv_plugin_get_port_by_index (plugin, index++);
		ASSERT_NE (port, nullptr);
		const std::string symbol = lilv_node_as_string (lilv_port_get_symbol (plugin, port));
		// insert reports false on a symbol already seen, so duplicate symbols fail here.
		EXPECT_TRUE (symbols.insert (symbol).second) << symbol;
		EXPECT_TRUE (isA (port, LV2_CORE__ControlPort));
		const bool bypass = (p.flags & HostFlag::kIsBypass) != 0;
		const bool meter = (p.flags & HostFlag::kIsReadOnly) != 0;
		// Read-only parameters are meters and must be outputs; every other parameter must be an
		// input.
		EXPECT_TRUE (isA (port, meter ? LV2_CORE__OutputPort : LV2_CORE__InputPort));
		LilvNode* name = lilv_port_get_name (plugin, port);
		// Bypass is shown inverted, as Enabled, so its port does not carry the parameter's title.
		EXPECT_EQ (lilv_node_as_string (name), std::string (bypass ? "Enabled" : p.title));
		lilv_node_free (name);

		LilvNode *def = nullptr, *min = nullptr, *max = nullptr;
		lilv_port_get_range (plugin, port, &def, &min, &max);
		ASSERT_TRUE (min && max);
		const double lo = lilv_node_as_float (min), hi = lilv_node_as_float (max);
		// A missing default becomes NaN, which fails every equality and nearness check below.
		const double dflt = def ? lilv_node_as_float (def) : NAN;
		lilv_node_free (def);
		lilv_node_free (min);
		lilv_node_free (max);
		// For the bypass port only the symbol, toggle property and default are checked; its range
		// is not compared.
		if (bypass)
		{
			EXPECT_EQ (symbol, "enabled");
			EXPECT_TRUE (hasProperty (port, LV2_CORE__toggled));
			EXPECT_EQ (dflt, 1.0); // bypass off: processing
			continue;
		}
		// Meters report on a fixed 0..1 scale.
		if (meter)
		{
			EXPECT_EQ (lo, 0.0);
			EXPECT_EQ (hi, 1.0);
			continue;
		}
		// Stepped parameters appear in plain steps, not normalized. With stepCount 3 and a
		// normalized default of 1/3, the port runs 0..3 with default 1. One step makes a toggle
		// and more make an enumeration, with one labelled scale point per value.
		if (p.stepCount > 0)
		{
			EXPECT_EQ (lo, 0.0);
			EXPECT_EQ (hi, p.stepCount);
			EXPECT_EQ (dflt, p.defaultNormalized * p.stepCount);
			EXPECT_TRUE (hasProperty (port, LV2_CORE__integer));
			EXPECT_TRUE (
			    hasProperty (port, p.stepCount == 1 ? LV2_CORE__toggled : LV2_CORE__enumeration));
			LilvScalePoints* points = lilv_port_get_scale_points (plugin, port);
			ASSERT_NE (points, nullptr);
			EXPECT_EQ (lilv_scale_points_size (points), static_cast<unsigned> (p.stepCount + 1));
			const auto& row = Ferrowind::Test::control (p.title);
			LILV_FOREACH (scale_points, i, points)
			{
				const LilvScalePoint* point = lilv_scale_points_get (points, i);
				// Scale-point values are whole step numbers, so the float converts exactly to the
				// index of the control's list entry.
				const int k =
				    static_cast<int> (lilv_node_as_float (lilv_scale_point_get_value (point)));
				EXPECT_EQ (std::string (lilv_node_as_string (lilv_scale_point_get_label (point))),
				           Ferrowind::Test::entry (row, k));
			}
			lilv_scale_points_free (points);
			continue;
		}
		// Continuous controls from the control table expose their plain range and default.
		if (p.id < Ferrowind::Test::kControlCount)
		{
			const auto& row = Ferrowind::Test::kControls[p.id];
			// The volt/octave taper's top is an approximation of the table's maximum.
			const double span = row.max - row.min;
			EXPECT_NEAR (lo, row.min, 1e-6 * span);
			// Volt/octave rows allow 1e-4 of the span instead of 1e-6. For a span of 1000 that is
			// 0.1 instead of 0.001.
			EXPECT_NEAR (hi, row.max, p.voltOctave ? 1e-4 * span : 1e-6 * span);
			EXPECT_NEAR (dflt, row.def, p.voltOctave ? 1e-4 * span : 1e-6 * span);
			LilvNode* unitKey = world.uri (LV2_UNITS__unit);
			LilvNodes* units = lilv_port_get_value (plugin, port, unitKey);
			lilv_node_free (unitKey);
			// Only Hz controls carry a unit, units:hz. Every other unit string must leave the port
			// without one.
			if (std::string (row.units) == "Hz")
				EXPECT_TRUE (units && std::string (lilv_node_as_uri (
				                          lilv_nodes_get_first (units))) == LV2_UNITS__hz);
			else
				EXPECT_TRUE (!units || lilv_nodes_size (units) == 0) << row.units;
			lilv_nodes_free (units);
			continue;
		}
		// The remaining parameters are neither stepped nor in the control table, so their ports
		// expose the normalized 0..1 value directly.
		EXPECT_EQ (lo, 0.0);
		EXPECT_EQ (hi, 1.0);
		EXPECT_EQ (dflt, p.defaultNormalized);
	}
	// The plug-in's port count must equal the next unused index, so no port exists beyond the last
	// parameter.
	EXPECT_EQ (lilv_plugin_get_num_ports (plugin), index);
}

// Saved sessions name ports by symbol: these must never change.
TEST_F (Lv2Bundle, SymbolsArePinned)
{
	// Symbol and name pairs that must keep resolving, one for each kind of port in the list.
	const struct
	{
		const char* symbol;
		const char* name;
	} pinned[] = {
	    {"in_l", "Input L"},
	    {"in_r", "Input R"},
	    {"out_l", "Output L"},
	    {"out_r", "Output R"},
	    {"latency", "Latency"},
	    {"gain", "Gain"},
	    {"push_1", "Push 1"},
	    {"tsmodel", "TSModel"},
	    {"cab_sw", "Cab Sw"},
	    {"enabled", "Enabled"},
	    {"vectorjoystick_x", "VectorJoystick X"},
	    {"midi_mod_wheel", "MIDI Mod Wheel"},
	};
	for (const auto& p : pinned)
	{
		const LilvPort* port = portBySymbol (p.symbol);
		ASSERT_NE (port, nullptr) << p.symbol;
		LilvNode* name = lilv_port_get_name (world.plugin (), port);
		EXPECT_STREQ (lilv_node_as_string (name), p.name);
		lilv_node_free (name);
	}
	// The bypass port must also be found through the lv2:enabled designation, which lets hosts
	// locate it without knowing its symbol.
	LilvNode* input = world.uri (LV2_CORE__InputPort);
	LilvNode* enabled = world.uri (LV2_CORE_PREFIX "enabled");
	EXPECT_EQ (lilv_plugin_get_port_by_designation (world.plugin (), input, enabled),
	           portBySymbol ("enabled"));
	lilv_node_free (enabled);
	lilv_node_free (input);
	// The latency port index must be the fixed index that the host helper connects as a control
	// float rather than as audio.
	EXPECT_TRUE (lilv_plugin_has_latency (world.plugin ()));
	EXPECT_EQ (lilv_plugin_get_latency_port_index (world.plugin ()), kLatencyPort);
}

// Each factory preset, by its name, holds the state and the port values the VST 3 path has
// after selecting that program.
TEST_F (Lv2Bundle, PresetsAreTheFactoryPresets)
{
	const auto presets = world.presets ();
	// presets() keys by label, so this count also fails when two presets share a name.
	EXPECT_EQ (presets.size (), static_cast<size_t> (Ferrowind::Test::kPresetCount));
	for (int n = 0; n < Ferrowind::Test::kPresetCount; ++n)
	{
		const char* name = Ferrowind::Test::kPresetNames[n];
		SCOPED_TRACE (name);
		const auto found = presets.find (name);
		ASSERT_NE (found, presets.end ());

		// A fresh VST 3 instance per preset, so nothing carries over from the previous program.
		auto plug = vst3 ();
		ASSERT_TRUE (plug);
		IEditController* controller = plug->controller ();
		// Program n is set by converting the plain index to a normalized value. The flush comes
		// before saveState, so the saved state follows the selected program.
		controller->setParamNormalized (kPresetsId,
		                                controller->plainParamToNormalized (kPresetsId, n));
		plug->flushParameters ();
		std::vector<char> expected;
		ASSERT_TRUE (plug->saveState (expected));

		// The LV2 side restores the preset through lilv into a new, never-activated instance. Its
		// saved chunk must match the VST 3 state byte for byte.
		Lv2TestInstance lv2 (world, kRate, kBlock);
		ASSERT_TRUE (lv2.valid ());
		ASSERT_TRUE (lv2.applyPreset (found->second));
		std::vector<char> chunk;
		LV2_URID key = 0, type = 0;
		ASSERT_TRUE (lv2.save (chunk, key, type));
		EXPECT_EQ (chunk.size (), 222u);
		EXPECT_EQ (chunk, expected);

		// The port values are the preset's knobs and selectors, in the units hosts show.
		for (const auto& row : Ferrowind::Test::kControls)
		{
			const auto value = Ferrowind::Test::presetValue (n, row.name);
			if (!value)
				continue;
			const std::string symbol = Bridge::ParameterTable::symbolFor (row.name);
			// The tolerance is 1e-4 of the span, with the span floored at 1. A span of 20 to 20000
			// allows about 2, and a span of 0.5 allows 1e-4.
			EXPECT_NEAR (lv2.control (symbol), *value, 1e-4 * std::max (1.0f, row.max - row.min))
			    << row.name;
		}
	}
}

// One output per channel. A mono VST 3 render fills out[0] only and leaves out[1] empty.
struct Render
{
	std::vector<float> out[2];
};

// The VST 3 path: the program selected while inactive, then `channels` channels of `in`.
Render renderVst3 (Host::PlugInstance& plug, int program, int channels,
                   const std::vector<float>* in)
{
	IEditController* controller = plug.controller ();
	controller->setParamNormalized (kPresetsId,
	                                controller->plainParamToNormalized (kPresetsId, program));
	plug.flushParameters ();
	Render r;
	// A failed start returns empty outputs, which callers check before comparing.
	if (!plug.start (kRate, kBlock, channels))
		return r;
	const size_t frames = in[0].size ();
	for (int c = 0; c < channels; ++c)
		r.out[c].assign (frames, 0.0f);
	// in and the outputs must hold a whole number of kBlock frames, because every call processes a
	// full block starting at at.
	for (size_t at = 0; at < frames; at += kBlock)
	{
		// With one channel both slots point at channel 0, so the instance sees the same input and
		// output buffers in each slot.
		const float* ins[2] = {in[0].data () + at, in[channels - 1].data () + at};
		float* outs[2] = {r.out[0].data () + at, r.out[channels - 1].data () + at};
		plug.process (ins, outs, kBlock);
	}
	return r;
}

Render renderLv2 (Lv2TestInstance& lv2, const std::vector<float>& left,
                  const std::vector<float>& right)
{
	Render r;
	const size_t frames = left.size ();
	r.out[0].assign (frames, 0.0f);
	r.out[1].assign (frames, 0.0f);
	// Activation comes after any preset or state restore the caller made and before the first run.
	// Like renderVst3, this needs a whole number of blocks.
	lv2.activate ();
	for (size_t at = 0; at < frames; at += kBlock)
		lv2.run (left.data () + at, right.data () + at, r.out[0].data () + at,
		         r.out[1].data () + at, kBlock);
	return r;
}

// The same preset and input through the LV2 bundle (preset restored by lilv) and the VST 3 path
// (program selected): the same sound. A mono host feeds both inputs; each output is then the
// VST 3 path's mono output.
class Lv2Render : public Lv2Bundle, public ::testing::WithParamInterface<std::tuple<int, int>>
{};

TEST_P (Lv2Render, EqualsTheVst3Path)
{
	// program indexes the factory presets. channels is 2 for stereo or 1 for a mono host.
	const auto [program, channels] = GetParam ();
	// 48 blocks is 12288 frames, 0.256 s of input.
	constexpr int kFrames = 48 * kBlock;
	const std::vector<float> in[2] = {guitarLike (kFrames, 0), guitarLike (kFrames, 1)};

	auto plug = vst3 ();
	ASSERT_TRUE (plug);
	const Render want = renderVst3 (*plug, program, channels, in);
	ASSERT_FALSE (want.out[0].empty ());
	// The VST 3 output must exceed -60 dB full scale, so the comparison is not made against
	// near-silence.
	ASSERT_GT (peakOf (want.out[0]), 1e-3);

	Lv2TestInstance lv2 (world, kRate, kBlock);
	ASSERT_TRUE (lv2.valid ());
	ASSERT_TRUE (lv2.applyPreset (presetUri (program)));
	// For a mono host, in[0] feeds both LV2 inputs, and each LV2 output is then compared with VST
	// 3 channel 0.
	const Render got = renderLv2 (lv2, in[0], channels == 2 ? in[1] : in[0]);
	for (int c = 0; c < 2; ++c)
		EXPECT_LT (differenceDb (want.out[channels == 2 ? c : 0], got.out[c]), -120.0)
		    << "channel " << c;
}

// Three presets by two channel layouts gives six cases.
INSTANTIATE_TEST_SUITE_P (ThreePresets, Lv2Render,
                          ::testing::Combine (::testing::Values (0, 6, 10),
                                              ::testing::Values (2, 1)));

// A state saved through the LV2 interface and restored in a fresh instance: the same chunk, the
// same sound as the instance whose ports set those values.
TEST_F (Lv2Bundle, StateRoundTripGivesTheSameRender)
{
	// 24 blocks, 6144 frames.
	constexpr int kFrames = 24 * kBlock;
	const std::vector<float> in = guitarLike (kFrames, 2);
	const std::vector<float> silence (kBlock, 0.0f);
	std::vector<float> scratch[2] = {std::vector<float> (kBlock), std::vector<float> (kBlock)};

	Lv2TestInstance a (world, kRate, kBlock);
	ASSERT_TRUE (a.valid ());
	// Port values are set before activation. The single silent block lets run take them in before
	// the state is saved.
	a.control ("gain") = 0.8f;
	a.control ("tsmodel") = 3.0f;
	a.control ("cab_sw") = 1.0f;
	a.control ("vectorjoystick_x") = 0.25f;
	a.activate ();
	a.run (silence.data (), silence.data (), scratch[0].data (), scratch[1].data (), kBlock);
	std::vector<char> chunk;
	LV2_URID key = 0, type = 0;
	ASSERT_TRUE (a.save (chunk, key, type));
	// The state travels as one atom:Chunk under the plug-in's state key.
	EXPECT_EQ (chunk.size (), 222u);
	EXPECT_STREQ (world.unmap (type), LV2_ATOM__Chunk);
	EXPECT_STREQ (world.unmap (key), stateKeyUri ().c_str ());

	// Built from the same port values but never saved or restored, this instance gives the
	// reference render.
	Lv2TestInstance fromPorts (world, kRate, kBlock);
	fromPorts.control ("gain") = 0.8f;
	fromPorts.control ("tsmodel") = 3.0f;
	fromPorts.control ("cab_sw") = 1.0f;
	fromPorts.control ("vectorjoystick_x") = 0.25f;
	const Render want = renderLv2 (fromPorts, in, in);

	Lv2TestInstance restored (world, kRate, kBlock);
	// The restore happens before activation, since renderLv2 activates afterwards.
	ASSERT_EQ (restored.restore (chunk.data (), chunk.size (), key, type), LV2_STATE_SUCCESS);
	// The ports still hold their defaults: the state wins over them.
	std::vector<char> again;
	ASSERT_TRUE (restored.save (again, key, type));
	EXPECT_EQ (again, chunk);
	const Render got = renderLv2 (restored, in, in);
	EXPECT_LT (differenceDb (want.out[0], got.out[0]), -120.0);
	EXPECT_LT (differenceDb (want.out[1], got.out[1]), -120.0);
	// Saving again after a full render shows that running with default-valued ports did not pull
	// the state back to those defaults.
	ASSERT_TRUE (restored.save (again, key, type));
	EXPECT_EQ (again, chunk);

	// A port the host moves afterwards wins again.
	restored.control ("gain") = 0.3f;
	// The moved port takes effect through run, so the save after this block differs from the
	// restored chunk.
	restored.run (silence.data (), silence.data (), scratch[0].data (), scratch[1].data (), kBlock);
	ASSERT_TRUE (restored.save (again, key, type));
	EXPECT_NE (again, chunk);
}

// A state the effect refuses (cut short, wrong version, wrong type) leaves it as it was.
TEST_F (Lv2Bundle, ARefusedStateLeavesTheEffectAsItWas)
{
	Lv2TestInstance lv2 (world, kRate, kBlock);
	ASSERT_TRUE (lv2.valid ());
	// Non-default values, so a restore that let any part of the other instance's state through
	// would show in the next save.
	lv2.control ("gain") = 0.7f;
	lv2.control ("guitartype") = 1.0f;
	const std::vector<float> silence (kBlock, 0.0f);
	std::vector<float> l (kBlock), r (kBlock);
	lv2.activate ();
	lv2.run (silence.data (), silence.data (), l.data (), r.data (), kBlock);
	std::vector<char> before;
	LV2_URID key = 0, type = 0;
	ASSERT_TRUE (lv2.save (before, key, type));

	// Another instance's state, spoilt three ways.
	Lv2TestInstance other (world, kRate, kBlock);
	other.control ("gain") = 0.1f;
	other.activate ();
	other.run (silence.data (), silence.data (), l.data (), r.data (), kBlock);
	std::vector<char> good;
	ASSERT_TRUE (other.save (good, key, type));
	// Three spoilt states: the first 100 bytes only, byte 0 set to 99, and the full bytes declared
	// as atom:String instead of the saved type.
	std::vector<char> cut (good.begin (), good.begin () + 100);
	std::vector<char> version = good;
	version[0] = 99;
	const struct
	{
		const char* what;
		const std::vector<char>& data;
		LV2_URID type;
	} bad[] = {{"cut short", cut, type},
	           {"version", version, type},
	           {"type", good, world.map (LV2_ATOM__String)}};
	for (const auto& b : bad)
	{
		SCOPED_TRACE (b.what);
		// After each refused restore, a save must equal the one taken before any restore was
		// tried.
		EXPECT_NE (lv2.restore (b.data.data (), b.data.size (), key, b.type), LV2_STATE_SUCCESS);
		std::vector<char> after;
		ASSERT_TRUE (lv2.save (after, key, type));
		EXPECT_EQ (after, before);
	}
}

// The latency port reports what the VST 3 path reports, for both cabinet switch positions.
TEST_F (Lv2Bundle, LatencyPortFollowsTheEffect)
{
	const std::vector<float> silence (kBlock, 0.0f);
	std::vector<float> l (kBlock), r (kBlock);
	std::set<float> seen;
	// Fresh instances for positions 0, 1 and 0 again. The repeat must give the same latency as the
	// first 0, so seen ends with exactly two values.
	for (const float cab : {0.0f, 1.0f, 0.0f})
	{
		Lv2TestInstance lv2 (world, kRate, kBlock);
		// The switch moves after activation, and the same four silent blocks then run on each path
		// before the latencies are compared.
		lv2.activate ();
		lv2.control ("cab_sw") = cab;
		for (int b = 0; b < 4; ++b)
			lv2.run (silence.data (), silence.data (), l.data (), r.data (), kBlock);

		auto plug = vst3 ();
		ASSERT_TRUE (plug && plug->start (kRate, kBlock, 2));
		// On the VST 3 side the switch is queued as an input change after start, so it arrives
		// with the first process call.
		plug->inputChanges ().set (plug->findParameter ("Cab Sw"), cab);
		const float* ins[2] = {silence.data (), silence.data ()};
		float* outs[2] = {l.data (), r.data ()};
		for (int b = 0; b < 4; ++b)
			plug->process (ins, outs, kBlock);
		EXPECT_EQ (lv2.control ("latency"),
		           static_cast<float> (plug->processor ()->getLatencySamples ()))
		    << "Cab Sw " << cab;
		seen.insert (lv2.control ("latency"));
	}
	EXPECT_EQ (seen.size (), 2u) << "the cabinet switch changes the latency";
}

// Meters report, and a block allocates nothing once running, a port change included.
TEST_F (Lv2Bundle, RunReportsMetersWithoutAllocating)
{
	Lv2TestInstance lv2 (world, kRate, kBlock);
	const std::vector<float> in = guitarLike (kBlock * 8, 3);
	std::vector<float> l (kBlock), r (kBlock);
	lv2.activate ();
	// One block runs before counting, so allocations made by the first run after activation are
	// not counted.
	lv2.run (in.data (), in.data (), l.data (), r.data (), kBlock);
	const long before = Ferrowind::Test::allocationCount ();
	for (int b = 1; b < 8; ++b)
	{
		// Gain changes every block, from 0.1 to 0.7, so port changes fall inside the counted
		// stretch.
		lv2.control ("gain") = 0.1f * b;
		lv2.run (in.data () + b * kBlock, in.data () + b * kBlock, l.data (), r.data (), kBlock);
	}
	EXPECT_EQ (Ferrowind::Test::allocationCount (), before);
	float loudest = 0;
	// Every meter must stay within 0..1, and at least one must read above zero with this input.
	for (const auto& m : Ferrowind::Test::kMeters)
	{
		const float v = lv2.control (Bridge::ParameterTable::symbolFor (m.name));
		EXPECT_GE (v, 0.0f);
		EXPECT_LE (v, 1.0f);
		loudest = std::max (loudest, v);
	}
	EXPECT_GT (loudest, 0.0f);
}

} // namespace
} // namespace Ferrowind::Lv2::Test
