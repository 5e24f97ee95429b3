// The per-user settings file: where it lives, what a missing or broken one means, and that
// writing the quality keeps whatever else the file holds.

#include "host/UserSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace Rave2RAV3::Test {
namespace {

using Ferrowind::Engine::kQualityAntiAliased;
using Ferrowind::Engine::kQualityAsSpecified;

// A fresh config folder in XDG_CONFIG_HOME for each test; the environment comes back afterwards.
class UserSettings : public ::testing::Test
{
protected:
	void SetUp () override
	{
		for (const char* name : {"XDG_CONFIG_HOME", "HOME"})
		{
			const char* v = std::getenv (name);
			m_Saved.push_back ({name, v ? std::optional<std::string> (v) : std::nullopt});
		}
		char folder[] = "/tmp/ferrowind-settings-XXXXXX";
		ASSERT_TRUE (::mkdtemp (folder));
		m_Folder = folder;
		::setenv ("XDG_CONFIG_HOME", folder, 1);
	}
	void TearDown () override
	{
		for (const auto& [name, value] : m_Saved)
		{
			if (value)
				::setenv (name, value->c_str (), 1);
			else
				::unsetenv (name);
		}
		std::filesystem::remove_all (m_Folder);
	}

	std::string file () const { return m_Folder + "/ferrowind/settings"; }
	void write (const std::string& text)
	{
		std::filesystem::create_directories (m_Folder + "/ferrowind");
		std::ofstream (file ()) << text;
	}
	std::string read () const
	{
		std::ifstream in (file ());
		std::stringstream s;
		s << in.rdbuf ();
		return s.str ();
	}

	std::string m_Folder;
	std::vector<std::pair<const char*, std::optional<std::string>>> m_Saved;
};

TEST_F (UserSettings, LiveInTheConfigFolder)
{
	EXPECT_EQ (userSettingsPath (), file ());
	::unsetenv ("XDG_CONFIG_HOME");
	::setenv ("HOME", "/home/player", 1);
	EXPECT_EQ (userSettingsPath (), "/home/player/.config/ferrowind/settings");
	::setenv ("XDG_CONFIG_HOME", "", 1);
	EXPECT_EQ (userSettingsPath (), "/home/player/.config/ferrowind/settings");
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
