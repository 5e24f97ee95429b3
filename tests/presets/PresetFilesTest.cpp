// The factory presets written as .vstpreset files at build time, read back by the format's
// rules and held against what the module gives for each preset.

#include "tests/common/AmpTable.h"
#include "tests/common/PresetFileParser.h"

#include "ferrowind/Version.h"
#include "sdk/hosting/PlugInstance.h"
#include "sdk/hosting/PluginModule.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

namespace Ferrowind::Test {
namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;

constexpr uint32_t kPresetsParam = 0x70727374;

std::vector<char> readFile (const std::filesystem::path& path)
{
	std::ifstream in (path, std::ios::binary);
	return {std::istreambuf_iterator<char> (in), std::istreambuf_iterator<char> ()};
}

class PresetFiles : public ::testing::Test
{
protected:
	static void SetUpTestSuite ()
	{
		std::string error;
		s_pModule = Host::PluginModule::load (FERROWIND_BUNDLE_PATH, error).release ();
		ASSERT_NE (s_pModule, nullptr) << error;
	}
	static void TearDownTestSuite ()
	{
		delete s_pModule;
		s_pModule = nullptr;
	}

	static std::unique_ptr<Host::PlugInstance> instance ()
	{
		std::string error;
		auto plug = Host::PlugInstance::create (s_pModule->factory (), error);
		EXPECT_NE (plug, nullptr) << error;
		return plug;
	}

	// The state a fresh instance holds once the preset is chosen as a host chooses it.
	static std::vector<char> factoryState (int index)
	{
		auto plug = instance ();
		IEditController& controller = *plug->controller ();
		EXPECT_EQ (controller.setParamNormalized (
		               kPresetsParam, controller.plainParamToNormalized (kPresetsParam, index)),
		           kResultOk);
		std::vector<char> state;
		EXPECT_TRUE (plug->saveState (state));
		return state;
	}

	static inline Host::PluginModule* s_pModule = nullptr;
};

TEST_F (PresetFiles, OneFilePerFactoryPresetNamedAfterIt)
{
	std::set<std::string> found;
	for (const auto& entry : std::filesystem::directory_iterator (FERROWIND_PRESETS_DIR))
		found.insert (entry.path ().filename ().string ());
	std::set<std::string> wanted;
	for (const char* name : kPresetNames)
		wanted.insert (std::string (name) + ".vstpreset");
	EXPECT_EQ (found, wanted);
}

TEST_F (PresetFiles, EachHoldsItsPresetsStateAndName)
{
	const std::string ourClass = classIdText (Identity::kClassIdWords);
	ASSERT_EQ (ourClass, "FFFFAE4BFFFFFFD2FFE03D7AFFC9391C");
	std::set<std::vector<char>> states;
	for (int k = 0; k < kPresetCount; ++k)
	{
		SCOPED_TRACE (kPresetNames[k]);
		const auto path = std::filesystem::path (FERROWIND_PRESETS_DIR) /
		                  (std::string (kPresetNames[k]) + ".vstpreset");
		std::string error;
		const auto preset = parsePresetFile (readFile (path), error);
		ASSERT_TRUE (preset) << error;
		EXPECT_EQ (preset->version, 1);
		EXPECT_EQ (preset->classId, ourClass);
		EXPECT_EQ (preset->order, (std::vector<std::string> {"Comp", "Info"}));

		const std::vector<char>& state = preset->chunks.at ("Comp");
		EXPECT_EQ (state, factoryState (k));
		states.insert (state);

		const std::string xml (preset->chunks.at ("Info").begin (),
		                       preset->chunks.at ("Info").end ());
		EXPECT_EQ (xml.rfind ("<?xml", 0), 0u) << xml;
		EXPECT_EQ (metaAttribute (xml, "Name"), kPresetNames[k]) << xml;
		EXPECT_EQ (metaAttribute (xml, "MusicalCategory"), "Factory Presets") << xml;
		EXPECT_EQ (metaAttribute (xml, "MediaType"), "VstPreset") << xml;
		EXPECT_EQ (metaAttribute (xml, "PlugInName"), Identity::kClassName) << xml;
	}
	// A writer that saved one state for every preset would pass the loop above only for slot 0.
	EXPECT_EQ (states.size (), size_t (kPresetCount));
}

// What the controller shows a host: every parameter but the meters and the preset selector,
// whose value is the host's choice and not part of a state.
std::vector<std::pair<ParamID, ParamValue>> shownValues (IEditController& controller)
{
	std::vector<std::pair<ParamID, ParamValue>> values;
	for (int32 i = 0; i < controller.getParameterCount (); ++i)
	{
		ParameterInfo info {};
		controller.getParameterInfo (i, info);
		if (!(info.flags & (ParameterInfo::kIsReadOnly | ParameterInfo::kIsProgramChange)))
			values.emplace_back (info.id, controller.getParamNormalized (info.id));
	}
	return values;
}

// A host loads the 'Comp' chunk with setState: the instance then shows what the preset sets.
TEST_F (PresetFiles, LoadedIntoAFreshInstanceItIsThePreset)
{
	for (const int k : {1, 7, 12})
	{
		SCOPED_TRACE (kPresetNames[k]);
		std::string error;
		const auto preset =
		    parsePresetFile (readFile (std::filesystem::path (FERROWIND_PRESETS_DIR) /
		                               (std::string (kPresetNames[k]) + ".vstpreset")),
		                     error);
		ASSERT_TRUE (preset) << error;
		const std::vector<char>& state = preset->chunks.at ("Comp");
		auto loaded = instance ();
		ASSERT_EQ (loaded->loadState (state.data (), state.size ()), kResultOk);

		auto chosen = instance ();
		IEditController& controller = *chosen->controller ();
		controller.setParamNormalized (kPresetsParam,
		                               controller.plainParamToNormalized (kPresetsParam, k));
		const auto wanted = shownValues (controller);
		const auto got = shownValues (*loaded->controller ());
		ASSERT_EQ (got.size (), wanted.size ());
		// The state keeps single-precision values.
		for (size_t p = 0; p < wanted.size (); ++p)
		{
			EXPECT_EQ (got[p].first, wanted[p].first);
			EXPECT_NEAR (got[p].second, wanted[p].second, 1e-6) << "parameter " << wanted[p].first;
		}
		EXPECT_NE (shownValues (*instance ()->controller ()), wanted);
	}
}

} // namespace
} // namespace Ferrowind::Test
