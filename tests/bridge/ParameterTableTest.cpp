// The parameter table every format beyond VST 3 reads the effect through: symbols, roles, port
// numbers and lookups, over the built module's controller.

#include "bridge/EffectBridge.h"
#include "bridge/ParameterTable.h"

#include "tests/common/HostParameters.h"

#include "sdk/hosting/PluginModule.h"

#include "pluginterfaces/vst/ivstaudioprocessor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

namespace Ferrowind::Bridge::Test {
namespace {

using namespace Steinberg;
namespace HostFlag = Ferrowind::Test::HostFlag;

TEST (ParameterTable, SymbolsAreValidAndReadable)
{
	const struct
	{
		const char* title;
		const char* symbol;
	} cases[] = {
	    {"Gain", "gain"},
	    {"Cab Sw", "cab_sw"},
	    {"MIDI Mod Wheel", "midi_mod_wheel"},
	    {"Pre Gain (dB)", "pre_gain_db"},
	    {"  Lead--Trail  ", "lead_trail"},
	    {"3 Band", "p_3_band"},
	    {"", "p_"},
	    {"Über", "ber"},
	};
	// The expected symbols show the rules: lower case, runs of other characters become one
	// underscore, edges are trimmed, a "p_" prefix is added before a digit or when nothing is
	// left, and the non-ASCII "Ü" is dropped without an underscore.
	for (const auto& c : cases)
		EXPECT_EQ (ParameterTable::symbolFor (c.title), c.symbol) << c.title;
}

class ParameterTableOverTheModule : public ::testing::Test
{
protected:
	void SetUp () override
	{
		std::string error;
		module = Host::PluginModule::load (FERROWIND_BUNDLE_PATH, error);
		ASSERT_TRUE (module) << error;
		IPluginFactory2* factory2 = nullptr;
		module->factory ()->queryInterface (IPluginFactory2::iid,
		                                    reinterpret_cast<void**> (&factory2));
		ASSERT_NE (factory2, nullptr);
		// The bridge wraps the first class whose category is the audio-effect category, and the
		// loop stops there.
		for (int32 i = 0; i < module->factory ()->countClasses () && !bridge; ++i)
		{
			PClassInfo2 info {};
			if (factory2->getClassInfo2 (i, &info) == kResultOk &&
			    std::strcmp (info.category, kVstAudioEffectClass) == 0)
				bridge = EffectBridge::create (module->factory (), info.cid, kFirstPort, nullptr);
		}
		// The reference taken by queryInterface is released before the assertion, so a failure
		// does not leak it.
		factory2->release ();
		ASSERT_TRUE (bridge);
	}

	// Because ports start at 7, port 6 must find nothing.
	static constexpr int32_t kFirstPort = 7;
	std::unique_ptr<Host::PluginModule> module;
	std::unique_ptr<EffectBridge> bridge;
};

// In the controller's order: roles from the flags, ports numbered from the first without the
// program list, every symbol unique, lookups both ways.
TEST_F (ParameterTableOverTheModule, RolesPortsAndLookups)
{
	const ParameterTable& table = bridge->table ();
	const auto list = Ferrowind::Test::hostParameters ();
	ASSERT_EQ (table.size (), static_cast<int32_t> (list.size ()));
	int32_t port = kFirstPort;
	std::set<std::string> symbols;
	for (int32_t i = 0; i < table.size (); ++i)
	{
		const Parameter& p = table[i];
		SCOPED_TRACE (p.title);
		EXPECT_EQ (p.id, list[i].id);
		EXPECT_EQ (p.title, list[i].title);
		EXPECT_EQ (p.index, i);
		// Flags are checked in this priority: a program-change flag wins over bypass, and bypass
		// wins over read-only.
		const Role role = (list[i].flags & HostFlag::kIsProgramChange) ? Role::Program
		                  : (list[i].flags & HostFlag::kIsBypass)      ? Role::Bypass
		                  : (list[i].flags & HostFlag::kIsReadOnly)    ? Role::Meter
		                                                               : Role::Control;
		EXPECT_EQ (p.role, role);
		EXPECT_TRUE (symbols.insert (p.symbol).second) << p.symbol;
		EXPECT_EQ (table.indexOf (p.id), i);
		if (role == Role::Program)
		{
			// The program list gets no port and does not advance the counter, so the next
			// parameter takes the same port.
			EXPECT_EQ (p.port, -1);
			EXPECT_EQ (p.entries.size (), static_cast<size_t> (Ferrowind::Test::kPresetCount));
			EXPECT_EQ (p.entries.front (), Ferrowind::Test::kPresetNames[0]);
			continue;
		}
		EXPECT_EQ (p.port, port);
		EXPECT_EQ (table.indexOfPort (port), i);
		++port;
	}
	// The port count equals the number of non-program parameters.
	EXPECT_EQ (table.portCount (), port - kFirstPort);
	EXPECT_EQ (table.indexOfPort (kFirstPort - 1), -1);
	EXPECT_EQ (table.indexOfPort (port), -1);
	// An id that is not in the table must return −1.
	EXPECT_EQ (table.indexOf (0xDEADBEEF), -1);
}

// A state the effect refuses leaves it as it was; one it takes replaces values set before.
TEST_F (ParameterTableOverTheModule, StateLoadRollsBackWhatItRefuses)
{
	// Parameter id 0 is Gain.
	const int32_t gain = bridge->table ().indexOf (0);
	bridge->setValue (gain, 0.25);
	std::vector<char> before;
	ASSERT_TRUE (bridge->saveState (before));
	std::vector<char> spoilt = before;
	// A version byte of 99 is refused. So is the chunk truncated to 100 bytes on the next line.
	spoilt[0] = 99;
	EXPECT_FALSE (bridge->loadState (spoilt.data (), spoilt.size ()));
	EXPECT_FALSE (bridge->loadState (before.data (), 100));
	std::vector<char> after;
	ASSERT_TRUE (bridge->saveState (after));
	EXPECT_EQ (after, before);
	// Through the state's cooked value and back: close, not exact.
	EXPECT_NEAR (bridge->value (gain), 0.25, 1e-5);

	bridge->setValue (gain, 0.75);
	// An accepted load replaces the 0.75 set since the save with the saved 0.25.
	ASSERT_TRUE (bridge->loadState (before.data (), before.size ()));
	EXPECT_NEAR (bridge->value (gain), 0.25, 1e-5);
}

} // namespace
} // namespace Ferrowind::Bridge::Test
