// The built module through its VST 2 entry, as a VST 2 host loads it, checked against the same
// module through its VST 3 factory.

#include "tests/vst2/Vst2TestHost.h"
#include "tests/common/CountingAllocator.h"

#include "sdk/hosting/PlugInstance.h"
#include "sdk/hosting/PluginModule.h"

#include "pluginterfaces/vst/ivstunits.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace Ferrowind::Vst2::Test {
namespace {

using Host::PluginModule;
using Host::PlugInstance;
using Host::toUtf8;
using namespace Steinberg;
using namespace Steinberg::Vst;

// The VST 3 parameter that selects a preset; setting it on the VST 3 side mirrors effSetProgram on
// the VST 2 side.
constexpr ParamID kPresetsId = 0x70727374;

#ifdef _WIN32
struct Module
{
	Module ()
	{
		// The handle stays null when loading fails, and error() reports the code GetLastError
		// gives.
		handle = ::LoadLibraryA (FERROWIND_BUNDLE_BINARY);
		if (handle)
			vstPluginMain = reinterpret_cast<EntryProc> (
			    reinterpret_cast<void*> (::GetProcAddress (handle, "VSTPluginMain")));
	}
	~Module ()
	{
		if (handle)
			::FreeLibrary (handle);
	}
	std::vector<EntryProc> entries () const { return {vstPluginMain}; }
	static std::string error () { return "error " + std::to_string (::GetLastError ()); }
	HMODULE handle = nullptr;
	EntryProc vstPluginMain = nullptr;
};
#else
struct Module
{
	Module ()
	{
		// On failure both entry pointers stay null and error() reports dlerror's text.
		handle = ::dlopen (FERROWIND_BUNDLE_BINARY, RTLD_NOW | RTLD_LOCAL);
		if (!handle)
			return;
		vstPluginMain = reinterpret_cast<EntryProc> (::dlsym (handle, "VSTPluginMain"));
		// Either symbol may come back null; the entry test asserts that both resolve.
		legacyMain = reinterpret_cast<EntryProc> (::dlsym (handle, "main"));
	}
	~Module ()
	{
		if (handle)
			::dlclose (handle);
	}
	// Older Linux hosts look the entry up as "main".
	std::vector<EntryProc> entries () const { return {vstPluginMain, legacyMain}; }
	static std::string error () { return ::dlerror (); }
	void* handle = nullptr;
	EntryProc vstPluginMain = nullptr;
	EntryProc legacyMain = nullptr;
};
#endif

// The same effect through the VST 3 factory.
struct Vst3Amp
{
	// A failed load is recorded with EXPECT rather than ASSERT, so each test still decides for
	// itself with ASSERT_TRUE (amp.plug).
	Vst3Amp ()
	{
		std::string error;
		module = PluginModule::load (FERROWIND_BUNDLE_PATH, error);
		if (module)
			plug = PlugInstance::create (module->factory (), error);
		EXPECT_TRUE (plug) << error;
	}
	~Vst3Amp ()
	{
		// The instance is released before the module whose factory made it.
		plug.reset ();
		module.reset ();
	}
	// Maps an effect index to the VST 3 ParamID at the same position; if the lookup fails, info
	// stays zeroed and the id is 0.
	ParamID id (int32 index)
	{
		ParameterInfo info {};
		plug->controller ()->getParameterInfo (index, info);
		return info.id;
	}
	std::unique_ptr<PluginModule> module;
	std::unique_ptr<PlugInstance> plug;
};

class Vst2Module : public ::testing::Test
{
protected:
	void SetUp () override
	{
		// Asserting in SetUp ends the test before its body runs when the module or the effect
		// cannot be had.
		ASSERT_TRUE (module.handle) << Module::error ();
		ASSERT_NE (module.vstPluginMain, nullptr);
		ASSERT_NE (host.open (module.vstPluginMain), nullptr);
	}
	AEffect* effect () { return host.effect; }
	// These go through the effect's own function pointers, not the dispatcher, as a host's
	// automation does.
	float get (int32_t index) { return effect ()->getParameter (effect (), index); }
	void set (int32_t index, float value) { effect ()->setParameter (effect (), index, value); }

	Module module;
	Vst2TestHost host;
};

TEST (Vst2Entry, RefusesANullCallbackAndAHostOfVersionZero)
{
	Module module;
	ASSERT_TRUE (module.handle) << Module::error ();
	// On Linux both the "VSTPluginMain" entry and the "main" entry must behave alike.
	for (EntryProc entry : module.entries ())
	{
		ASSERT_NE (entry, nullptr);
		// A null host callback must give no effect.
		EXPECT_EQ (entry (nullptr), nullptr);
		Vst2TestHost old;
		old.version = 0;
		// A host that answers the version query with 0 gets no effect.
		EXPECT_EQ (old.open (entry), nullptr);
		ASSERT_EQ (old.calls ().size (), 1u); // the version query and nothing else
		EXPECT_EQ (old.calls ()[0].opcode, audioMasterVersion);

		Vst2TestHost current;
		ASSERT_NE (current.open (entry), nullptr);
		// Each entry gives the same unique id.
		EXPECT_EQ (current.effect->uniqueID, 0x5A362C4E);
		current.close ();
	}
}

TEST_F (Vst2Module, DescribesTheEffect)
{
	EXPECT_EQ (effect ()->magic, 0x56737450); // 'VstP'
	EXPECT_EQ (effect ()->uniqueID, 0x5A362C4E);
	EXPECT_EQ (effect ()->version, 30); // "0.0.3.0"
	EXPECT_EQ (effect ()->numInputs, 2);
	EXPECT_EQ (effect ()->numOutputs, 2);
	EXPECT_EQ (effect ()->numParams, 70);
	EXPECT_EQ (effect ()->numPrograms, 13);
	EXPECT_TRUE (effect ()->flags & effFlagsHasEditor);
	EXPECT_TRUE (effect ()->flags & effFlagsCanReplacing);
	EXPECT_TRUE (effect ()->flags & effFlagsProgramChunks);
	EXPECT_FALSE (effect ()->flags & effFlagsIsSynth);
	EXPECT_NE (effect ()->processReplacing, nullptr);
	EXPECT_EQ (host.text (effGetEffectName), "FerrowindV0030");
	EXPECT_EQ (host.text (effGetVendorString), "Kestrune");
	EXPECT_EQ (host.text (effGetProductString), "FerrowindV0030");
	EXPECT_EQ (host.dispatch (effGetVendorVersion), 30);
	// 2400 is VST 2.4.
	EXPECT_EQ (host.dispatch (effGetVstVersion), 2400);
	EXPECT_EQ (host.dispatch (effGetPlugCategory), kPlugCategEffect);

	// In the usual canDo answers, 1 means yes, -1 means no and 0 means not known.
	const struct
	{
		const char* what;
		intptr_t answer;
	} canDo[] = {
	    {"receiveVstEvents", 1},
	    {"receiveVstMidiEvent", 1},
	    {"receiveVstTimeInfo", 1},
	    {"plugAsChannelInsert", 1},
	    {"2in2out", 1},
	    {"1in1out", 1},
	    {"bypass", 1},
	    {"sendVstMidiEvent", -1},
	    {"offline", -1},
	    {"hasCockosExtensions", 0},
	};
	for (const auto& c : canDo)
	{
		char what[64];
		// Copied into a writable buffer because dispatch takes a non-const pointer.
		std::strcpy (what, c.what);
		EXPECT_EQ (host.dispatch (effCanDo, 0, 0, what), c.answer) << c.what;
	}

	// 500 ms of tail at 44100 Hz.
	host.resume (44100, 512);
	// The tail is given in samples, so it follows the rate set by resume.
	EXPECT_EQ (host.dispatch (effGetTailSize), 22050);
}

// Index i on the VST 2 side is index i of the VST 3 controller, so each text, value and flag is
// compared position by position.
TEST_F (Vst2Module, ParametersAreTheVst3ParametersInContainerOrder)
{
	Vst3Amp amp;
	ASSERT_TRUE (amp.plug);
	IEditController* controller = amp.plug->controller ();
	ASSERT_EQ (controller->getParameterCount (), effect ()->numParams);
	for (int32 i = 0; i < effect ()->numParams; ++i)
	{
		ParameterInfo info {};
		ASSERT_EQ (controller->getParameterInfo (i, info), kResultOk);
		// Eight characters through the old calls, the whole title through the properties.
		EXPECT_EQ (host.text (effGetParamName, i), toUtf8 (info.title).substr (0, 8)) << i;
		EXPECT_EQ (host.title (i), toUtf8 (info.title)) << i;
		EXPECT_EQ (host.text (effGetParamLabel, i), toUtf8 (info.units).substr (0, 8)) << i;
		String128 display {};
		controller->getParamStringByValue (info.id, controller->getParamNormalized (info.id),
		                                   display);
		EXPECT_EQ (host.text (effGetParamDisplay, i), toUtf8 (display).substr (0, 8)) << i;
		EXPECT_FLOAT_EQ (get (i), static_cast<float> (controller->getParamNormalized (info.id)))
		    << i;
		EXPECT_EQ (host.dispatch (effCanBeAutomated, i) != 0,
		           (info.flags & ParameterInfo::kCanAutomate) != 0)
		    << i;
	}
	// The preset selector is the last of the 70 parameters.
	EXPECT_EQ (host.param ("Factory Presets"), 69);
	EXPECT_EQ (host.param ("Bypass"), 60);
}

// Names, units and values never pass the interface's eight characters and terminator, however
// long the effect's own texts are; the properties carry whole titles within their fields.
TEST_F (Vst2Module, ParameterTextsStayWithinTheirBuffers)
{
	// Eight characters plus the terminator.
	constexpr size_t kLimit = 9;
	size_t longest = 0;
	// Program 10 is selected first, so the display texts are that preset's values.
	host.dispatch (effSetProgram, 0, 10);
	for (int32_t i = 0; i < effect ()->numParams; ++i)
	{
		for (int32_t opcode : {effGetParamName, effGetParamLabel, effGetParamDisplay})
		{
			char buffer[256];
			// Every byte starts as 0x7F, and trailing bytes still holding it count as unwritten:
			// after "Gain" and its terminator, written is 5.
			std::memset (buffer, 0x7F, sizeof buffer);
			host.dispatch (opcode, i, 0, buffer);
			size_t written = sizeof buffer;
			while (written > 0 && buffer[written - 1] == 0x7F)
				--written;
			EXPECT_LE (written, kLimit) << "opcode " << opcode << ", parameter " << i;
			// A terminator must lie within the first nine bytes.
			EXPECT_NE (std::memchr (buffer, 0, kLimit), nullptr) << opcode << ", " << i;
		}
		VstParameterProperties props;
		// The sentinel fill means a label that fills its field without a terminator is caught.
		std::memset (&props, 0x7F, sizeof props);
		ASSERT_EQ (host.dispatch (effGetParameterProperties, i, 0, &props), 1);
		EXPECT_NE (std::memchr (props.label, 0, sizeof props.label), nullptr) << i;
		EXPECT_NE (std::memchr (props.shortLabel, 0, sizeof props.shortLabel), nullptr) << i;
		longest = std::max (longest, std::strlen (props.label));
	}
	EXPECT_EQ (host.title (host.param ("MIDI Channel Pressure")), "MIDI Channel Pressure");
	EXPECT_GT (longest, kLimit); // the fixture has titles that need the properties
}

// Each text is set through effString2Parameter, shown back (cut to eight characters) and checked
// against the value the VST 3 controller parses from the same text.
TEST_F (Vst2Module, ParameterRoundTripByDisplayText)
{
	const struct
	{
		const char* name;
		const char* text;
	} cases[] = {
	    {"Gain", "0.75"},          {"Volume", "0.33"},
	    {"MHP Freq", "200.00"},    {"Tubes", "2"},
	    {"Left Cab", "3"},         {"GuitarType", "BASS"},
	    {"TSModel", "Voigt_1940"}, {"Microphone", "R122MKII"},
	    {"Cab", "A1x12"},          {"Bypass", "1.0000"},
	};
	Vst3Amp amp;
	ASSERT_TRUE (amp.plug);
	IEditController* controller = amp.plug->controller ();
	for (const auto& c : cases)
	{
		const int32_t index = host.param (c.name);
		ASSERT_GE (index, 0) << c.name;
		char text[64];
		std::strcpy (text, c.text);
		EXPECT_EQ (host.dispatch (effString2Parameter, index, 0, text), 1) << c.name;
		EXPECT_EQ (host.text (effGetParamDisplay, index), std::string (c.text).substr (0, 8))
		    << c.name;
		// The value is the one the VST 3 controller gives for that text.
		String128 wide {};
		// The ASCII text is widened one character at a time; the zeroed String128 supplies the
		// terminator.
		for (int k = 0; c.text[k]; ++k)
			wide[k] = static_cast<char16> (c.text[k]);
		ParamValue value = -1;
		ASSERT_EQ (controller->getParamValueByString (amp.id (index), wide, value), kResultOk);
		EXPECT_FLOAT_EQ (get (index), static_cast<float> (value)) << c.name;
	}

	// Text the parameter cannot take, and parameters the host cannot set, change nothing.
	const int32_t gain = host.param ("Gain");
	const float before = get (gain);
	char bad[] = "loud";
	EXPECT_EQ (host.dispatch (effString2Parameter, gain, 0, bad), 0);
	EXPECT_EQ (get (gain), before);
	char level[] = "-6.0";
	// InL is a meter, so the host cannot set it from text either.
	EXPECT_EQ (host.dispatch (effString2Parameter, host.param ("InL"), 0, level), 0);
}

// The chunk taken before all these calls must match the one taken after, so none of them changed
// the state.
TEST_F (Vst2Module, BadIndicesAndUnknownOpcodesChangeNothing)
{
	const std::vector<char> before = host.chunk ();
	ASSERT_EQ (before.size (), 222u);
	const int32_t count = effect ()->numParams;
	// Index -1, one past the end, and far past the end.
	for (int32_t index : {-1, count, count + 100})
	{
		set (index, 0.3f);
		EXPECT_EQ (get (index), 0.0f);
		char text[8] = "x";
		EXPECT_EQ (host.dispatch (effGetParamName, index, 0, text), 0);
		// A refused name request leaves the buffer as it was.
		EXPECT_STREQ (text, "x");
		EXPECT_EQ (host.dispatch (effGetParamDisplay, index, 0, text), 0);
		EXPECT_EQ (host.dispatch (effCanBeAutomated, index), 0);
	}
	// With 13 programs, only 0 to 12 are valid; every other value is ignored and the program stays
	// 0.
	for (intptr_t program : {-1, 13, 1000})
		host.dispatch (effSetProgram, 0, program);
	EXPECT_EQ (host.dispatch (effGetProgram), 0);
	char name[32] = "x";
	EXPECT_EQ (host.dispatch (effGetProgramNameIndexed, 13, 0, name), 0);
	EXPECT_STREQ (name, "x");
	// A meter is the effect's to set.
	set (host.param ("InL"), 0.5f);
	EXPECT_EQ (get (host.param ("InL")), 0.0f);

	// Each of these opcodes, called with these arguments, must return 0 and leave the state alone.
	for (int32_t opcode : {9, 16, 30, 41, 70, 9999, -5})
		EXPECT_EQ (host.dispatch (opcode, 1, 1, nullptr, 1.0f), 0) << opcode;
	EXPECT_EQ (host.chunk (), before);
}

TEST_F (Vst2Module, ProgramSwitchReachesTheEngine)
{
	Vst3Amp amp;
	ASSERT_TRUE (amp.plug);
	auto* units = FUnknownPtr<IUnitInfo> (amp.plug->component ()).getInterface ();
	ASSERT_NE (units, nullptr);
	for (int32 p = 0; p < effect ()->numPrograms; ++p)
	{
		String128 name {};
		ASSERT_EQ (units->getProgramName (kPresetsId, p, name), kResultOk);
		// Program names cut to 23 characters, which leaves room for a terminator.
		EXPECT_EQ (host.text (effGetProgramNameIndexed, p), toUtf8 (name).substr (0, 23)) << p;
	}

	const int32_t guitarType = host.param ("GuitarType");
	ASSERT_EQ (host.text (effGetParamDisplay, guitarType), "GUITAR");
	host.resume (48000, 256);
	// The log is cleared so the audioMasterUpdateDisplay check below sees only calls made by the
	// program change.
	host.clearCalls ();
	host.dispatch (effSetProgram, 0, 4);
	EXPECT_EQ (host.dispatch (effGetProgram), 4);
	EXPECT_EQ (host.text (effGetProgramName), "NW Honk Low Guitar M");
	// The preset's values are the host's at once; this preset plays a bass.
	EXPECT_EQ (host.text (effGetParamDisplay, guitarType), "BASS");
	// GuitarType has two entries, so BASS is normalized 1.0.
	EXPECT_EQ (get (guitarType), 1.0f);
	EXPECT_FALSE (host.calls (audioMasterUpdateDisplay).empty ());

	// The engine has it after the next block, as the VST 3 path's engine has it.
	amp.plug->start (48000, 256, 2);
	// The VST 3 side selects program 4 through its preset parameter; after one block each, the VST
	// 2 chunk must equal the VST 3 state byte for byte.
	ParamValue entry = amp.plug->controller ()->plainParamToNormalized (kPresetsId, 4);
	amp.plug->controller ()->setParamNormalized (kPresetsId, entry);
	std::vector<float> in (256, 0.1f), l (256), r (256);
	float* ins[2] = {in.data (), in.data ()};
	float* outs[2] = {l.data (), r.data ()};
	effect ()->processReplacing (effect (), ins, outs, 256);
	amp.plug->process (ins, outs, 256);
	std::vector<char> vst3State;
	ASSERT_TRUE (amp.plug->saveState (vst3State));
	EXPECT_EQ (host.chunk (), vst3State);
}

// A host whose audio has stopped keeps the effect resumed without calling it: a chunk taken
// right after edits holds them, the very chunk the effect gives once a block has taken them.
TEST_F (Vst2Module, AChunkHoldsTheEditsOfAResumedEffectAtOnce)
{
	const struct
	{
		const char* name;
		float value;
	} edits[] = {
	    {"Gain", 0.8f}, {"GuitarType", 1.0f}, {"VectorJoystick X", 0.25f}, {"Bypass", 1.0f}};
	// Resumed, but no block is processed before the chunk is taken.
	host.resume (44100, 1024);
	const std::vector<char> before = host.chunk ();
	for (const auto& e : edits)
		set (host.param (e.name), e.value);
	const std::vector<char> atOnce = host.chunk ();
	EXPECT_NE (atOnce, before);

	std::vector<float> in (1024, 0.1f), l (1024), r (1024);
	float* ins[2] = {in.data (), in.data ()};
	float* outs[2] = {l.data (), r.data ()};
	effect ()->processReplacing (effect (), ins, outs, 1024);
	// A block that takes the edits leaves the chunk unchanged.
	EXPECT_EQ (host.chunk (), atOnce);

	// The same edits on a suspended effect.
	Vst2TestHost other;
	ASSERT_NE (other.open (module.vstPluginMain), nullptr);
	for (const auto& e : edits)
		other.effect->setParameter (other.effect, other.param (e.name), e.value);
	// A never-resumed effect given the same edits gives the same chunk.
	EXPECT_EQ (other.chunk (), atOnce);
}

// A host may change the program from any thread, and VST 2.4 hosts send no idle calls: the
// choice still reaches the sound with the next block, as the VST 3 path's does.
TEST_F (Vst2Module, ProgramChangeFromAnotherThreadReachesTheSound)
{
	constexpr int32_t kBlock = 256;
	Vst3Amp amp;
	ASSERT_TRUE (amp.plug);
	ASSERT_TRUE (amp.plug->start (48000, kBlock, 2));
	// The VST 3 side gets program 10 through its preset parameter before any block, the reference
	// the VST 2 output is compared with.
	amp.plug->controller ()->setParamNormalized (
	    kPresetsId, amp.plug->controller ()->plainParamToNormalized (kPresetsId, 10));
	host.resume (48000, kBlock);
	// The thread is joined before the first block, so the hand-off between threads is tested, not
	// a race.
	std::thread ([&] { host.dispatch (effSetProgram, 0, 10); }).join ();
	EXPECT_EQ (host.dispatch (effGetProgram), 10);

	std::vector<float> in (kBlock), l2 (kBlock), r2 (kBlock), l3 (kBlock), r3 (kBlock);
	float* ins[2] = {in.data (), in.data ()};
	float* out2[2] = {l2.data (), r2.data ()};
	float* out3[2] = {l3.data (), r3.data ()};
	bool same = true;
	for (int block = 0; block < 8; ++block)
	{
		for (int32_t i = 0; i < kBlock; ++i)
			in[i] = 0.2f * std::sin (0.03f * static_cast<float> (block * kBlock + i));
		effect ()->processReplacing (effect (), ins, out2, kBlock);
		amp.plug->process (ins, out3, kBlock);
		// Both paths must agree exactly in every one of the 8 blocks.
		same &= l2 == l3 && r2 == r3;
	}
	EXPECT_TRUE (same);
	std::vector<char> vst3State;
	ASSERT_TRUE (amp.plug->saveState (vst3State));
	EXPECT_EQ (host.chunk (), vst3State);
}

TEST_F (Vst2Module, ChunkRoundTripAndARefusedChunk)
{
	char text[32];
	std::strcpy (text, "0.75");
	host.dispatch (effString2Parameter, host.param ("Gain"), 0, text);
	std::strcpy (text, "BASS");
	host.dispatch (effString2Parameter, host.param ("GuitarType"), 0, text);
	set (host.param ("VectorJoystick X"), 0.25f);
	const std::vector<char> saved = host.chunk ();
	ASSERT_EQ (saved.size (), 222u);
	// Byte 0 holds 1 and the next seven bytes are zero, so the version takes 8 bytes.
	EXPECT_EQ (saved[0], 1); // version 1, little-endian
	EXPECT_EQ (std::count (saved.begin () + 1, saved.begin () + 8, 0), 7);

	Vst2TestHost other;
	ASSERT_NE (other.open (module.vstPluginMain), nullptr);
	std::vector<char> copy = saved;
	EXPECT_EQ (other.dispatch (effSetChunk, 0, static_cast<intptr_t> (copy.size ()), copy.data ()),
	           1);
	EXPECT_EQ (other.chunk (), saved);
	for (int32_t i = 0; i < effect ()->numParams; ++i)
	{
		if (i != 69) // the preset selector is not part of the state
		{
			// The state holds engine values; the normalized value comes back through them.
			EXPECT_NEAR (other.effect->getParameter (other.effect, i), get (i), 1e-4) << i;
			EXPECT_EQ (other.text (effGetParamDisplay, i), host.text (effGetParamDisplay, i)) << i;
		}
	}
	EXPECT_EQ (other.text (effGetParamDisplay, other.param ("GuitarType")), "BASS");

	// Chunks the VST 3 state refuses leave the effect as it was.
	std::vector<char> truncated (saved.begin (), saved.begin () + 100);
	std::vector<char> badIndex = saved;
	// 8 + 4 * 37 = 156: the 8-byte header, then 37 four-byte controls.
	const size_t guitarTypeAt = 8 + 4 * 37; // every control before it is 4 bytes wide
	// Index 9 is out of range for a two-entry list, so the state must refuse it.
	badIndex[guitarTypeAt] = 9;             // "GUITAR,BASS" has two entries
	std::vector<char> fresh;
	{
		Vst2TestHost third;
		ASSERT_NE (third.open (module.vstPluginMain), nullptr);
		// The third effect is closed at the brace; its chunk is used only below, and there with a
		// size of 0.
		fresh = third.chunk ();
	}
	for (std::vector<char>* bad : {&truncated, &badIndex})
	{
		EXPECT_EQ (
		    other.dispatch (effSetChunk, 0, static_cast<intptr_t> (bad->size ()), bad->data ()), 0);
		EXPECT_EQ (other.chunk (), saved);
		EXPECT_EQ (other.text (effGetParamDisplay, other.param ("GuitarType")), "BASS");
	}
	// A size of zero, or a null pointer, is refused.
	EXPECT_EQ (other.dispatch (effSetChunk, 0, 0, fresh.data ()), 0);
	EXPECT_EQ (other.dispatch (effSetChunk, 0, 10, nullptr), 0);
	EXPECT_EQ (other.chunk (), saved);
}

// Same settings, same input: the same output as the VST 3 path, bit for bit.
class Vst2Processing : public Vst2Module, public ::testing::WithParamInterface<int32_t>
{};

TEST_P (Vst2Processing, SameOutputAsTheVst3Path)
{
	// The channel count is 2 or 1, from INSTANTIATE_TEST_SUITE_P.
	const int32_t channels = GetParam ();
	constexpr int32_t kBlock = 256;
	Vst3Amp amp;
	ASSERT_TRUE (amp.plug);
	ASSERT_TRUE (amp.plug->start (48000, kBlock, channels));

	// For mono, the input arrangement goes through the value argument and the output arrangement
	// through the pointer; the effect must then report one input and one output.
	if (channels == 1)
	{
		VstSpeakerArrangement mono {};
		mono.type = kSpeakerArrMono;
		mono.numChannels = 1;
		ASSERT_EQ (
		    host.dispatch (effSetSpeakerArrangement, 0, reinterpret_cast<intptr_t> (&mono), &mono),
		    1);
		EXPECT_EQ (effect ()->numInputs, 1);
		EXPECT_EQ (effect ()->numOutputs, 1);
	}
	host.resume (48000, kBlock);
	// The effect reads this through audioMasterGetTime, which is checked after the loop.
	host.time.sampleRate = 48000;
	host.time.tempo = 120;
	host.time.timeSigNumerator = 4;
	host.time.timeSigDenominator = 4;
	host.time.flags = kVstTransportPlaying | kVstTempoValid | kVstTimeSigValid;

	// A preset, then a knob set from another thread, as a host's automation does.
	host.dispatch (effSetProgram, 0, 6);
	const int32_t gain = host.param ("Gain");
	std::thread automation ([&] { set (gain, 0.7f); });
	automation.join ();

	IEditController* controller = amp.plug->controller ();
	controller->setParamNormalized (kPresetsId, controller->plainParamToNormalized (kPresetsId, 6));
	amp.plug->inputChanges ().set (amp.id (gain), 0.7f);

	// Both channels are filled even in mono, but only the first channels outputs are compared, and
	// in mono the second output must stay zero.
	std::vector<float> in[2], vst2[2], vst3[2];
	for (int b = 0; b < 40; ++b)
	{
		for (int32_t c = 0; c < 2; ++c)
		{
			in[c].resize (kBlock);
			vst2[c].assign (kBlock, 0.0f);
			vst3[c].assign (kBlock, 0.0f);
			for (int32_t i = 0; i < kBlock; ++i)
				in[c][i] =
				    0.4f * std::sin (0.01f * static_cast<float> ((b * kBlock + i) * (c + 2)));
		}
		float* ins[2] = {in[0].data (), in[1].data ()};
		float* out2[2] = {vst2[0].data (), vst2[1].data ()};
		float* out3[2] = {vst3[0].data (), vst3[1].data ()};
		effect ()->processReplacing (effect (), ins, out2, kBlock);
		amp.plug->process (ins, out3, kBlock);
		// Moves the host's transport on one block.
		host.time.samplePos += kBlock;
		for (int32_t c = 0; c < channels; ++c)
			ASSERT_EQ (std::memcmp (vst2[c].data (), vst3[c].data (), sizeof (float) * kBlock), 0)
			    << "block " << b << " channel " << c;
		if (channels == 1)
		{
			EXPECT_EQ (vst2[1], std::vector<float> (kBlock, 0.0f)); // never written
		}
	}
	float peak = 0.0f;
	for (float x : vst2[0])
		peak = std::max (peak, std::fabs (x));
	// A non-silent peak shows that the bit-for-bit match is not two silent outputs agreeing.
	EXPECT_GT (peak, 0.01f);
	// The meters reach the host.
	EXPECT_GT (get (host.param ("OutL")), 0.0f);
	EXPECT_FALSE (host.calls (audioMasterGetTime).empty ());
	// The effect's reported delay must be the VST 3 processor's latency.
	EXPECT_EQ (effect ()->initialDelay,
	           static_cast<int32_t> (amp.plug->processor ()->getLatencySamples ()));
}

// Stereo runs first, then mono.
INSTANTIATE_TEST_SUITE_P (Channels, Vst2Processing, ::testing::Values (2, 1));

TEST_F (Vst2Module, SilentUntilResumedAndEventsAreTaken)
{
	std::vector<float> in (64, 0.5f), l (64, 1.0f), r (64, 1.0f);
	float* ins[2] = {in.data (), in.data ()};
	float* outs[2] = {l.data (), r.data ()};
	// Before resume the outputs must be zeroed, though they were filled with 1.0.
	effect ()->processReplacing (effect (), ins, outs, 64);
	EXPECT_EQ (l, std::vector<float> (64, 0.0f));
	EXPECT_EQ (r, std::vector<float> (64, 0.0f));

	host.resume (44100, 64);
	VstMidiEvent notes[3] {};
	for (auto& e : notes)
	{
		e.type = kVstMidiType;
		e.byteSize = sizeof (VstMidiEvent);
	}
	// A note-on at frame 10, controller 7 set to 50 at frame 0, and a note-off at frame 500, past
	// the 64-frame block.
	notes[0].midiData[0] = static_cast<char> (0x90);
	notes[0].midiData[1] = 60;
	notes[0].midiData[2] = 100;
	notes[0].deltaFrames = 10;
	notes[1].midiData[0] = static_cast<char> (0xB0);
	notes[1].midiData[1] = 7;
	notes[1].midiData[2] = 50;
	notes[2].midiData[0] = static_cast<char> (0x80);
	notes[2].midiData[1] = 60;
	notes[2].deltaFrames = 500; // past the block
	struct
	{
		int32_t numEvents;
		intptr_t reserved;
		VstEvent* events[3];
	} list {3, 0, {}};
	for (int k = 0; k < 3; ++k)
		list.events[k] = reinterpret_cast<VstEvent*> (&notes[k]);
	EXPECT_EQ (host.dispatch (effProcessEvents, 0, 0, &list), 1);
	effect ()->processReplacing (effect (), ins, outs, 64);
	EXPECT_NE (l, std::vector<float> (64, 0.0f));
	// Suspending returns 1.
	EXPECT_EQ (host.dispatch (effMainsChanged, 0, 0), 1);
}

// A host that passes no input, or only one of two channels, gets silence in every output
// channel it passes, not what its buffers held before.
TEST_F (Vst2Module, MissingInputsLeaveSilentOutputs)
{
	host.resume (44100, 64);
	std::vector<float> in (64, 0.5f), l (64), r (64);
	float* outs[2] = {l.data (), r.data ()};
	float* oneInput[2] = {in.data (), nullptr};
	const std::vector<float> silence (64, 0.0f);
	// No input array at all, then a second input pointer that is null; outputs refilled with 3.0
	// each time must come back as silence.
	for (float** ins : {static_cast<float**> (nullptr), oneInput})
	{
		std::fill (l.begin (), l.end (), 3.0f);
		std::fill (r.begin (), r.end (), 3.0f);
		effect ()->processReplacing (effect (), ins, outs, 64);
		EXPECT_EQ (l, silence);
		EXPECT_EQ (r, silence);
	}
}

// A rate the effect cannot play at is refused; the effect stays at the one it had and plays.
TEST_F (Vst2Module, AbsurdSampleRatesAreRefused)
{
	// Each rate is refused through both opcodes.
	for (const float rate : {1.0f, 4000.0f, 1e7f, -44100.0f})
	{
		EXPECT_EQ (host.dispatch (effSetSampleRate, 0, 0, nullptr, rate), 0) << rate;
		EXPECT_EQ (host.dispatch (effSetBlockSizeAndSampleRate, 0, 64, nullptr, rate), 0) << rate;
	}
	// 48000 is accepted, and it is the rate the blocks below run at.
	EXPECT_EQ (host.dispatch (effSetSampleRate, 0, 0, nullptr, 48000.0f), 1);
	host.dispatch (effSetBlockSize, 0, 64);
	host.dispatch (effMainsChanged, 0, 1);
	EXPECT_EQ (host.dispatch (effSetSampleRate, 0, 0, nullptr, 1.0f), 0); // while resumed, too
	std::vector<float> in (64), l (64), r (64);
	float* ins[2] = {in.data (), in.data ()};
	float* outs[2] = {l.data (), r.data ()};
	bool finite = true;
	float peak = 0;
	// Forty blocks of a sine must give finite, non-zero output, so the effect still plays at the
	// rate it kept.
	for (int block = 0; block < 40; ++block)
	{
		for (int32_t i = 0; i < 64; ++i)
			in[i] = 0.3f * std::sin (0.07f * static_cast<float> (64 * block + i));
		effect ()->processReplacing (effect (), ins, outs, 64);
		for (float v : l)
		{
			finite &= std::isfinite (v);
			peak = std::max (peak, std::fabs (v));
		}
	}
	EXPECT_TRUE (finite);
	EXPECT_GT (peak, 0.0f);
}

TEST_F (Vst2Module, TheAudioCallsAllocateNothing)
{
	constexpr int32_t kBlock = 64;
	host.resume (48000, kBlock);
	host.time.sampleRate = 48000;
	host.time.tempo = 100;
	host.time.flags = kVstTransportPlaying | kVstTempoValid;
	std::vector<float> in (kBlock, 0.2f), l (kBlock), r (kBlock);
	float* ins[2] = {in.data (), in.data ()};
	float* outs[2] = {l.data (), r.data ()};
	// The first block runs before counting starts, so it falls outside the count.
	effect ()->processReplacing (effect (), ins, outs, kBlock);

	VstMidiEvent note {};
	note.type = kVstMidiType;
	note.byteSize = sizeof note;
	note.midiData[0] = static_cast<char> (0x90);
	note.midiData[1] = 64;
	note.midiData[2] = 90;
	VstEvents events {1, 0, {reinterpret_cast<VstEvent*> (&note), nullptr}};
	const int32_t bass = host.param ("Bass");
	const int32_t model = host.param ("TSModel");
	host.recording = false;
	long during = 0;
	for (int block = 0; block < 200; ++block)
	{
		// Values set between blocks travel into them; knob and model changes included.
		set (bass, static_cast<float> (block % 50) / 49.0f);
		if (block % 20 == 0)
			set (model, static_cast<float> (block / 20 % 15) / 14.0f);
		// The note lands on a different frame in each block, from 0 to 63.
		note.deltaFrames = block % kBlock;
		// Only the event and audio calls fall inside the count.
		const long before = Ferrowind::Test::allocationCount ();
		host.dispatch (effProcessEvents, 0, 0, &events);
		effect ()->processReplacing (effect (), ins, outs, kBlock);
		during += Ferrowind::Test::allocationCount () - before;
		host.time.samplePos += kBlock;
	}
	EXPECT_EQ (during, 0);
}

} // namespace
} // namespace Ferrowind::Vst2::Test
