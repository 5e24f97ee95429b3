// The per-user settings file: where it lives, what a missing or broken one means, and that
// writing the quality keeps whatever else the file holds.

#include "host/UserSettings.h"
#include "tests/common/SettingsFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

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
	// Relative folders are ignored, as the XDG rules ask.
	for (const char* relative : {"config", "./config", "~/.config"})
	{
		setEnvironment ("XDG_CONFIG_HOME", relative);
		EXPECT_EQ (userSettingsPath (), "/home/player/.config/ferrowind/settings") << relative;
	}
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

TEST_F (UserSettings, WritingKeepsEveryLineOfALongFile)
{
	std::string text;
	for (int n = 0; n < 1500; ++n)
		text += "line" + std::to_string (n) + "=" + std::to_string (n) + "\n";
	write (text + "quality=as-specified\n");
	ASSERT_TRUE (writeLiveQuality (kQualityAntiAliased));
	EXPECT_EQ (read (), text + "quality=anti-aliased\n");
}

TEST_F (UserSettings, OnlyTheStartOfAHugeFileIsRead)
{
	// One line of 200 KiB, then a choice: too far in to be read, and too big to rewrite.
	const std::string huge = "x=" + std::string (200 * 1024, 'y') + "\nquality=anti-aliased\n";
	write (huge);
	const auto start = std::chrono::steady_clock::now ();
	EXPECT_EQ (readLiveQuality (), kDefaultLiveQuality);
	EXPECT_LT (std::chrono::steady_clock::now () - start, std::chrono::seconds (2));
	EXPECT_FALSE (writeLiveQuality (kQualityAntiAliased));
	EXPECT_EQ (read (), huge);
	// Within the limit, a choice after a long line still counts.
	write ("x=" + std::string (60 * 1024, 'y') + "\nquality=anti-aliased\n");
	EXPECT_EQ (readLiveQuality (), kQualityAntiAliased);
}

TEST_F (UserSettings, AFolderAtThePathIsNotASettingsFile)
{
	std::filesystem::create_directories (file ());
	EXPECT_EQ (readLiveQuality (), kDefaultLiveQuality);
	EXPECT_FALSE (writeLiveQuality (kQualityAntiAliased));
}

#ifndef _WIN32
TEST_F (UserSettings, AFifoAtThePathDoesNotBlock)
{
	std::filesystem::create_directories (std::filesystem::path (file ()).parent_path ());
	ASSERT_EQ (::mkfifo (file ().c_str (), 0600), 0);
	auto reading = std::async (std::launch::async, [] { return readLiveQuality (); });
	const bool done = reading.wait_for (std::chrono::seconds (5)) == std::future_status::ready;
	if (!done)
	{
		// Let the blocked reader go, so that the test ends.
		const int fd = ::open (file ().c_str (), O_WRONLY | O_NONBLOCK);
		if (fd >= 0)
			::close (fd);
	}
	ASSERT_TRUE (done) << "reading a FIFO blocked";
	EXPECT_EQ (reading.get (), kDefaultLiveQuality);
	auto writing =
	    std::async (std::launch::async, [] { return writeLiveQuality (kQualityAntiAliased); });
	const bool written = writing.wait_for (std::chrono::seconds (5)) == std::future_status::ready;
	if (!written)
	{
		const int fd = ::open (file ().c_str (), O_WRONLY | O_NONBLOCK);
		if (fd >= 0)
			::close (fd);
	}
	ASSERT_TRUE (written) << "writing over a FIFO blocked";
	EXPECT_FALSE (writing.get ());
}
#endif

// Writers in parallel (each opening the file on its own, as two processes do) lose nothing:
// every write succeeds, and every file a reader sees is whole, with the other lines kept.
TEST_F (UserSettings, ConcurrentWritersKeepEachOthersLines)
{
	write ("# mine\ntheme=dark\nquality=as-specified\n");
	constexpr int kWrites = 300;
	std::atomic<int> failed {0};
	std::atomic<bool> writing {true};
	std::vector<std::thread> writers;
	for (int w = 0; w < 2; ++w)
		writers.emplace_back ([&, w] {
			for (int n = 0; n < kWrites; ++n)
				if (!writeLiveQuality ((n + w) % 2 ? kQualityAntiAliased : kQualityAsSpecified))
					++failed;
		});
	int reads = 0;
	int broken = 0;
	std::string bad;
	std::thread reader ([&] {
		while (writing.load ())
		{
			std::ifstream in (file (), std::ios::binary);
			if (!in)
				continue;
			std::string text ((std::istreambuf_iterator<char> (in)),
			                  std::istreambuf_iterator<char> ());
			in.close ();
			// The other lines stay as they were written (the fixture's in text mode, so with
			// "\r\n" on Windows).
			text.erase (std::remove (text.begin (), text.end (), '\r'), text.end ());
			++reads;
			const bool whole = text == "# mine\ntheme=dark\nquality=anti-aliased\n" ||
			                   text == "# mine\ntheme=dark\nquality=as-specified\n";
			if (!whole && ++broken == 1)
				bad = text;
				// A reader that does not share deletion holds off a Windows writer while it reads:
				// it reads as often as a busy host would, not back to back.
#ifdef _WIN32
			std::this_thread::sleep_for (std::chrono::milliseconds (10));
#else
			std::this_thread::sleep_for (std::chrono::milliseconds (1));
#endif
		}
	});
	for (auto& t : writers)
		t.join ();
	writing = false;
	reader.join ();
	EXPECT_EQ (failed.load (), 0);
	EXPECT_EQ (broken, 0) << bad;
	EXPECT_GT (reads, 0);
	const std::string last = read ();
	EXPECT_TRUE (last.rfind ("# mine\ntheme=dark\nquality=", 0) == 0) << last;
	// No temporary file is left behind.
	for (const auto& entry :
	     std::filesystem::directory_iterator (std::filesystem::path (file ()).parent_path ()))
	{
		const std::string name = entry.path ().filename ().string ();
		EXPECT_TRUE (name == "settings" || name == "settings.lock") << name;
	}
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
