// The plug-in's float output, bit for bit: every factory preset, three rates, mono and stereo,
// blocks of 1, 64 and 4097 samples, and knobs moved while the audio runs. Each render is hashed
// and compared with the hash the code gave when the table was taken, so reformatting, moving
// and speeding up the sound path must leave every hash as it is.
//
// A hash may change only in a commit that says why. To take the table again, run
//   FERROWIND_PRINT_HASHES=1 build/tests/identity/ferrowind_identity_tests
// and paste the printed lines over kInputs and kCases; in that mode hashes are printed, not
// compared.
//
// The hashes are of the "as specified" quality. Realtime instances take their quality from the
// user's settings file, so the suite points them at a settings file of its own that says so.
//
// One table serves every build type: -O0, -O2 and the address and undefined-behaviour sanitizer
// builds give the same bits, and so do the kernels chosen at run time: ctest runs this once as
// the processor allows (AVX2 where present) and once with FERROWIND_FORCE_SSE2=1.

#include "sdk/hosting/PlugInstance.h"
#include "sdk/hosting/PluginModule.h"
#include "tests/common/SettingsFolder.h"
#include "tools/demo/CDemoSynth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <numbers>
#include <string>
#include <vector>

namespace Ferrowind::Test {
namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;

constexpr ParamID kPresetsId = 0x70727374;

struct Case
{
	int preset;
	int rate;
	int channels;
	int block;
	bool sweep;     // Gain, Bass, Treble and "Cab Sw" moved during the render
	double seconds; // of input rendered
	uint64_t hash;  // FNV-1a 64 of the output floats, channel after channel
};

// Every preset at every rate, the layout, block size and sweep rotating so that each rate meets
// every mix of them and each preset both layouts, swept and still; then every preset once more
// in blocks of one sample, swept, over a shorter stretch.
const Case kCases[] = {
    // clang-format off
    { 0, 44100, 1,   64, false, 1.00, 0x133049eb70b4dfc8},
    { 0, 48000, 1,   64,  true, 1.00, 0x3b3b8754fc1e1c3f},
    { 0, 96000, 2,   64, false, 1.00, 0x09e82129e9d6476b},
    { 1, 44100, 2,   64,  true, 1.00, 0x465e0ad102ca81a3},
    { 1, 48000, 1, 4097, false, 1.00, 0xa583fadb61f883ff},
    { 1, 96000, 1, 4097,  true, 1.00, 0x75ece40b6be111d0},
    { 2, 44100, 2, 4097, false, 1.00, 0x3e86c40b4e7765e6},
    { 2, 48000, 2, 4097,  true, 1.00, 0x4b9421f942fbd351},
    { 2, 96000, 1,   64, false, 1.00, 0xcbe90bd17e075336},
    { 3, 44100, 1,   64,  true, 1.00, 0x78aadd900802fec0},
    { 3, 48000, 2,   64, false, 1.00, 0x7852b5958856aab0},
    { 3, 96000, 2,   64,  true, 1.00, 0x2388ed62a0c12369},
    { 4, 44100, 1, 4097, false, 1.00, 0x0d346f6806aa5b14},
    { 4, 48000, 1, 4097,  true, 1.00, 0xab5b62ce9c9c4016},
    { 4, 96000, 2, 4097, false, 1.00, 0xccf24500eee1a5e2},
    { 5, 44100, 2, 4097,  true, 1.00, 0xfc128071ada07b7a},
    { 5, 48000, 1,   64, false, 1.00, 0xe2b35cb370d8f4e4},
    { 5, 96000, 1,   64,  true, 1.00, 0x3488b6366675813c},
    { 6, 44100, 2,   64, false, 1.00, 0xbf102cabec775d08},
    { 6, 48000, 2,   64,  true, 1.00, 0x16f32979ba6cb286},
    { 6, 96000, 1, 4097, false, 1.00, 0x9ca00a3fad0de98e},
    { 7, 44100, 1, 4097,  true, 1.00, 0x76b55a8ec809255d},
    { 7, 48000, 2, 4097, false, 1.00, 0x3627d5b362b63598},
    { 7, 96000, 2, 4097,  true, 1.00, 0xe1aaa077c334101e},
    { 8, 44100, 1,   64, false, 1.00, 0x659517ec55909e52},
    { 8, 48000, 1,   64,  true, 1.00, 0xf02a4dfdb9baab99},
    { 8, 96000, 2,   64, false, 1.00, 0xb282263fb45a60e3},
    { 9, 44100, 2,   64,  true, 1.00, 0x41d21aa9beb743bf},
    { 9, 48000, 1, 4097, false, 1.00, 0x0f8436a4f7ef9647},
    { 9, 96000, 1, 4097,  true, 1.00, 0x3126143e7a3112ff},
    {10, 44100, 2, 4097, false, 1.00, 0xf9ee1e1599599022},
    {10, 48000, 2, 4097,  true, 1.00, 0x305bf87916daecc3},
    {10, 96000, 1,   64, false, 1.00, 0xcb18768dc1bff4c1},
    {11, 44100, 1,   64,  true, 1.00, 0xaa4dbeaf6a5acd26},
    {11, 48000, 2,   64, false, 1.00, 0x97aa4b7deb9ec993},
    {11, 96000, 2,   64,  true, 1.00, 0xb28d8f5de700db35},
    {12, 44100, 1, 4097, false, 1.00, 0x447275e32de1adab},
    {12, 48000, 1, 4097,  true, 1.00, 0x93549a63b0efa275},
    {12, 96000, 2, 4097, false, 1.00, 0x87ce6f3bf63a30be},
    { 0, 44100, 1,    1,  true, 0.50, 0xfefa93429c1ec846},
    { 1, 48000, 1,    1,  true, 0.50, 0xd026d94c31de0538},
    { 2, 96000, 1,    1,  true, 0.50, 0x59558720f804fa10},
    { 3, 44100, 2,    1,  true, 0.50, 0x5f7f6f7af7663743},
    { 4, 48000, 2,    1,  true, 0.50, 0x5d3918ec97b52f86},
    { 5, 96000, 2,    1,  true, 0.50, 0x15bc0de90737a2c4},
    { 6, 44100, 1,    1,  true, 0.50, 0xc8b3471322a1636e},
    { 7, 48000, 1,    1,  true, 0.50, 0xa81a72dc7cd8f2c3},
    { 8, 96000, 1,    1,  true, 0.50, 0xb7096562604c8c44},
    { 9, 44100, 2,    1,  true, 0.50, 0xc91b531dabc4dfd9},
    {10, 48000, 2,    1,  true, 0.50, 0x1541a190f6c2c33b},
    {11, 96000, 2,    1,  true, 0.50, 0x83d80e8d5e135163},
    {12, 44100, 1,    1,  true, 0.50, 0x04fbb30bf50582f6},
    // clang-format on
};

bool printMode ()
{
	const char* v = std::getenv ("FERROWIND_PRINT_HASHES");
	return v && *v && std::strcmp (v, "0") != 0;
}

uint64_t fnv1a (const std::vector<std::vector<float>>& channels)
{
	uint64_t h = 14695981039346656037ull;
	for (const auto& channel : channels)
	{
		const auto* bytes = reinterpret_cast<const unsigned char*> (channel.data ());
		for (size_t i = 0; i < channel.size () * sizeof (float); ++i)
		{
			h ^= bytes[i];
			h *= 1099511628211ull;
		}
	}
	return h;
}

// A second of DI guitar: three single notes, a strummed chord, a sine sweep and a noise burst.
// The right channel plays other notes and sweeps the other way, so a swap shows.
constexpr double kInputSeconds = 1.0;

std::vector<float> guitarTake (int rate, int voice)
{
	Demo::Score score = Demo::guitarScore ();
	score.notes.clear ();
	score.seconds = kInputSeconds;
	const int line[2][3] = {{40, 47, 52}, {57, 62, 67}};
	const int lineString[2][3] = {{0, 1, 2}, {3, 4, 5}};
	for (int k = 0; k < 3; ++k)
		score.notes.push_back ({0.1 * k, lineString[voice][k], line[voice][k], 0.8, 0.14, k == 1});
	const int chord[2][6] = {{40, 47, 52, 56, 59, 64}, {45, 45, 52, 57, 61, 64}};
	for (int k = 0; k < 6; ++k)
	{
		const int string = voice == 0 ? k : 5 - k;
		score.notes.push_back (
		    {0.3 + 0.011 * k, string, chord[voice][string], 0.9, 0.3 - 0.011 * k, false});
	}
	std::vector<float> take = Demo::CDemoSynth (rate).render (score, 0.5);

	const auto at = [rate] (double seconds) { return static_cast<size_t> (seconds * rate); };
	const double from = voice == 0 ? 60.0 : 6000.0;
	const double to = voice == 0 ? 6000.0 : 60.0;
	const size_t sweepStart = at (0.6), sweepEnd = at (0.85);
	double phase = 0;
	for (size_t i = sweepStart; i < sweepEnd; ++i)
	{
		const double x = double (i - sweepStart) / double (sweepEnd - sweepStart);
		phase += 2 * std::numbers::pi * from * std::pow (to / from, x) / rate;
		take[i] += static_cast<float> (0.25 * std::sin (phase));
	}
	uint32_t state = 0x9E3779B9u + static_cast<uint32_t> (voice);
	for (size_t i = at (0.85); i < at (0.95); ++i)
	{
		state ^= state << 13;
		state ^= state >> 17;
		state ^= state << 5;
		take[i] += static_cast<float> (0.3 * (double (state) / 4294967296.0 - 0.5));
	}
	return take;
}

const std::vector<float>& input (int rate, int channel)
{
	static std::map<std::pair<int, int>, std::vector<float>> takes;
	auto& take = takes[{rate, channel}];
	if (take.empty ())
		take = guitarTake (rate, channel);
	return take;
}

// The input's own hashes, both channels, per rate: when the demo generator changes, this says
// so instead of every render failing as if the plug-in had.
const struct
{
	int rate;
	uint64_t hash;
} kInputs[] = {
    {44100, 0xed09f38a625a3e36},
    {48000, 0xf4fd35eab9f0b6b6},
    {96000, 0xdc11e4ed65cee3e2},
};

// Knob positions over the render, x from 0 to 1: Gain up and down, Bass up, Treble down, and
// the cabinet switched off for the middle third.
constexpr const char* kSwept[] = {"Gain", "Bass", "Treble", "Cab Sw"};
constexpr int kSweepStep = 128; // samples between automation points

double sweptValue (int control, double x)
{
	switch (control)
	{
		case 0: return 0.1 + 0.8 * (1.0 - std::fabs (2.0 * x - 1.0));
		case 1: return x;
		case 2: return 1.0 - x;
		default: return x >= 1.0 / 3.0 && x < 2.0 / 3.0 ? 1.0 : 0.0;
	}
}

class BitIdentity : public ::testing::TestWithParam<Case>
{
public:
	static void SetUpTestSuite ()
	{
		// A settings folder of our own for the realtime instances.
		s_Settings = new SettingsFolder;
		s_Settings->write ("quality=as-specified\n");
		std::string error;
		s_Module = Host::PluginModule::load (FERROWIND_BUNDLE_PATH, error).release ();
		if (!s_Module)
			std::fprintf (stderr, "%s\n", error.c_str ());
	}
	static void TearDownTestSuite ()
	{
		delete s_Module;
		s_Module = nullptr;
		delete s_Settings;
		s_Settings = nullptr;
		if (!s_Printed.empty ())
		{
			std::printf ("\n");
			for (const auto& line : s_Printed)
				std::printf ("%s\n", line.c_str ());
		}
		s_Printed.clear ();
	}

protected:
	// The output of one case, rendered block by block as a host drives the plug-in.
	std::vector<std::vector<float>> render (const Case& c)
	{
		std::string error;
		auto plug = Host::PlugInstance::create (s_Module->factory (), error);
		EXPECT_TRUE (plug) << error;
		if (!plug)
			return {};
		ParamID swept[std::size (kSwept)] = {};
		for (size_t k = 0; k < std::size (kSwept); ++k)
		{
			const int64 id = plug->findParameter (kSwept[k]);
			EXPECT_GE (id, 0) << kSwept[k];
			swept[k] = static_cast<ParamID> (id);
		}
		EXPECT_TRUE (plug->start (c.rate, c.block, c.channels));
		EXPECT_EQ (plug->controller ()->setParamNormalized (kPresetsId, c.preset / 12.0),
		           kResultOk);
		plug->flushParameters ();

		const int frames = static_cast<int> (c.seconds * c.rate);
		std::vector<std::vector<float>> out (c.channels, std::vector<float> (frames));
		double previous[std::size (kSwept)];
		std::fill (std::begin (previous), std::end (previous), -1.0);
		for (int pos = 0; pos < frames; pos += c.block)
		{
			const int n = std::min (c.block, frames - pos);
			for (int i = (kSweepStep - pos % kSweepStep) % kSweepStep; c.sweep && i < n;
			     i += kSweepStep)
			{
				const double x = double (pos + i) / frames;
				for (size_t k = 0; k < std::size (kSwept); ++k)
				{
					const double v = sweptValue (static_cast<int> (k), x);
					if (v == previous[k])
						continue;
					previous[k] = v;
					int32 index = 0;
					IParamValueQueue* queue =
					    plug->inputChanges ().addParameterData (swept[k], index);
					EXPECT_TRUE (queue && queue->addPoint (i, v, index) == kResultOk);
				}
			}
			const float* in[2] = {input (c.rate, 0).data () + pos, input (c.rate, 1).data () + pos};
			float* o[2] = {out[0].data () + pos, c.channels == 2 ? out[1].data () + pos : nullptr};
			EXPECT_EQ (plug->process (in, o, n), kResultOk);
		}
		return out;
	}

	static std::string tableLine (const Case& c, uint64_t hash)
	{
		char line[128];
		std::snprintf (line, sizeof line, "    {%2d, %5d, %d, %4d, %5s, %.2f, 0x%016" PRIx64 "},",
		               c.preset, c.rate, c.channels, c.block, c.sweep ? "true" : "false", c.seconds,
		               hash);
		return line;
	}

	static Host::PluginModule* s_Module;
	static std::vector<std::string> s_Printed;
	static SettingsFolder* s_Settings;
};

Host::PluginModule* BitIdentity::s_Module = nullptr;
std::vector<std::string> BitIdentity::s_Printed;
SettingsFolder* BitIdentity::s_Settings = nullptr;

TEST_P (BitIdentity, OutputBitsAreUnchanged)
{
	ASSERT_TRUE (s_Module);
	ASSERT_TRUE (s_Settings && s_Settings->valid ());
	const Case& c = GetParam ();
	const auto out = render (c);
	ASSERT_EQ (out.size (), static_cast<size_t> (c.channels));
	// A table taken from broken or silent output would guard nothing.
	for (const auto& channel : out)
	{
		float peak = 0;
		for (float v : channel)
		{
			ASSERT_TRUE (std::isfinite (v));
			peak = std::max (peak, std::fabs (v));
		}
		EXPECT_GT (peak, 1e-3f);
	}
	const uint64_t hash = fnv1a (out);
	if (printMode ())
	{
		s_Printed.push_back (tableLine (c, hash));
		return;
	}
	EXPECT_EQ (hash, c.hash) << "output changed; if on purpose, say why and take the table again:\n"
	                         << tableLine (c, hash);
}

TEST (BitIdentityInput, InputBitsAreUnchanged)
{
	for (const auto& in : kInputs)
	{
		const uint64_t hash = fnv1a ({input (in.rate, 0), input (in.rate, 1)});
		if (printMode ())
			std::printf ("    {%d, 0x%016" PRIx64 "},\n", in.rate, hash);
		else
			EXPECT_EQ (hash, in.hash) << in.rate << " Hz: the test input changed, not the plug-in";
	}
}

std::string caseName (const ::testing::TestParamInfo<Case>& info)
{
	const Case& c = info.param;
	return "Preset" + std::to_string (c.preset) + "_" + std::to_string (c.rate) + "Hz_" +
	       (c.channels == 1 ? "Mono" : "Stereo") + "_Block" + std::to_string (c.block) +
	       (c.sweep ? "_Swept" : "");
}

INSTANTIATE_TEST_SUITE_P (Matrix, BitIdentity, ::testing::ValuesIn (kCases), caseName);

} // namespace
} // namespace Ferrowind::Test
