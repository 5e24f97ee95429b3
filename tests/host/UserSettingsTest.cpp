// The per-user settings file: where it lives, what a missing or broken one means, and that
// writing the quality keeps whatever else the file holds.

#include "host/UserSettings.h"
#include "tests/common/SettingsFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace Rave2RAV3::Test {
namespace {

using Ferrowind::Engine::kQualityAntiAliased;
using Ferrowind::Engine::kQualityAsSpecified;

// A fresh configuration folder for each test; the environment comes back afterwards.
class UserSettings : public ::testing::Test
{
protected:
	void SetUp () override
	{
		ASSERT_TRUE (m_Settings.valid ());
		if (const char* home = std::getenv ("HOME"))
			m_SavedHome = home;
	}
	void TearDown () override
	{
		Ferrowind::Test::setEnvironment ("HOME", m_SavedHome ? m_SavedHome->c_str () : nullptr);
	}

	std::string file () const { return m_Settings.file (); }
	void write (const std::string& text) { m_Settings.write (text); }
	std::string read () const { return m_Settings.read (); }

	Ferrowind::Test::SettingsFolder m_Settings;
	std::optional<std::string> m_SavedHome;
};

TEST_F (UserSettings, LiveInTheConfigFolder)
{
	EXPECT_EQ (userSettingsPath (), file ());
#ifndef _WIN32
	using Ferrowind::Test::setEnvironment;
	setEnvironment ("XDG_CONFIG_HOME", nullptr);
	setEnvironment ("HOME", "/home/player");
	EXPECT_EQ (userSettingsPath (), "/home/player/.config/ferrowind/settings");
	setEnvironment ("XDG_CONFIG_HOME", "");
	EXPECT_EQ (userSettingsPath (), "/home/player/.config/ferrowind/settings");
#endif
}

TEST_F (UserSettings, MissingOrBrokenMeansTheDefault)
{
	EXPECT_EQ (readLiveQuality (), kDefaultLiveQuality);
	for (const char* text : {"", "quality=loud\n", "quality\n", "anti-aliased\n", "\x01\xff=\x02\n",
	                         "qualityanti-aliased\n"})
	{
		write (text);
		EXPECT_EQ (readLiveQuality (), kDefaultLiveQuality) << text;
	}
}

TEST_F (UserSettings, ReadTheLastReadableChoice)
{
	const struct
	{
		const char* text;
		Ferrowind::Engine::SoundQuality quality;
	} cases[] = {
	    {"quality=anti-aliased\n", kQualityAntiAliased},
	    {"quality=as-specified", kQualityAsSpecified},
	    {"  quality = anti-aliased \r\n", kQualityAntiAliased},
	    {"other=1\nquality=anti-aliased\nquality=as-specified\n", kQualityAsSpecified},
	    {"quality=anti-aliased\nquality=nonsense\n", kQualityAntiAliased},
	};
	for (const auto& c : cases)
	{
		write (c.text);
		EXPECT_EQ (readLiveQuality (), c.quality) << c.text;
	}
}

TEST_F (UserSettings, WritingKeepsTheOtherLines)
{
	// The folder does not exist yet: writing makes it.
	ASSERT_TRUE (writeLiveQuality (kQualityAntiAliased));
	EXPECT_EQ (read (), "quality=anti-aliased\n");
	write ("# mine\ntheme=dark\nquality=anti-aliased\n");
	ASSERT_TRUE (writeLiveQuality (kQualityAsSpecified));
	EXPECT_EQ (read (), "# mine\ntheme=dark\nquality=as-specified\n");
	EXPECT_EQ (readLiveQuality (), kQualityAsSpecified);
	EXPECT_FALSE (std::filesystem::exists (file () + ".new"));
}

TEST_F (UserSettings, NamesRoundTrip)
{
	for (auto q : {kQualityAsSpecified, kQualityAntiAliased})
	{
		Ferrowind::Engine::SoundQuality parsed =
		    q == kQualityAsSpecified ? kQualityAntiAliased : kQualityAsSpecified;
		ASSERT_TRUE (parseQuality (qualityName (q), parsed));
		EXPECT_EQ (parsed, q);
	}
	Ferrowind::Engine::SoundQuality unchanged = kQualityAntiAliased;
	EXPECT_FALSE (parseQuality ("best", unchanged));
	EXPECT_EQ (unchanged, kQualityAntiAliased);
}

} // namespace
} // namespace Rave2RAV3::Test
