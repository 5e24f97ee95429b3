// The renderer's files in folders named with Windows' own separator: audio output, and the
// state files of --save-state and --dump-state.

#include "tools/render/CAudioWriter.h"
#include "tools/render/CRenderError.h"
#include "tests/common/SettingsFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace Ferrowind::Render::Test {
namespace {

namespace fs = std::filesystem;

// Each test gets a fresh temporary folder with a "sub" folder inside, created in SetUp and removed
// in TearDown.
class RenderPaths : public ::testing::Test
{
protected:
	void SetUp () override
	{
		m_Folder = Ferrowind::Test::makeTemporaryFolder ("ferrowind-paths-");
		ASSERT_FALSE (m_Folder.empty ());
		// "sub" exists beforehand, so the writers only have to handle the backslash path, not
		// create folders.
		fs::create_directories (fs::path (m_Folder) / "sub");
	}
	void TearDown () override
	{
		// The error_code overload keeps a failed cleanup from throwing out of TearDown.
		std::error_code error;
		fs::remove_all (m_Folder, error);
	}
	// `name` inside the test's folder, joined with backslashes only.
	std::string inside (const std::string& name) const
	{
		// Any forward slash in the temporary folder is turned into a backslash too, so "C:/Temp/x"
		// plus "sub\out.wav" becomes "C:\Temp\x\sub\out.wav".
		std::string path = m_Folder + "\\" + name;
		for (char& c : path)
			if (c == '/')
				c = '\\';
		return path;
	}
	// Lists bare file names. The order is unspecified, which only matters when more than one entry
	// is present.
	std::vector<std::string> entries (const std::string& folder) const
	{
		std::vector<std::string> names;
		for (const auto& e : fs::directory_iterator (fs::path (m_Folder) / folder))
			names.push_back (e.path ().filename ().string ());
		return names;
	}

	std::string m_Folder;
};

TEST_F (RenderPaths, AudioIntoAFolderGivenWithBackslashes)
{
	const std::string path = inside ("sub\\out.wav");
	// The writer is destroyed at the end of the try block, before the file is reopened. A
	// CRenderError becomes a test failure carrying its message.
	try
	{
		CAudioWriter writer (path, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, 48000);
		const std::vector<float> samples (480, 0.5f);
		const float* channels[1] = {samples.data ()};
		writer.write (channels, 480);
		writer.commit ();
	}
	catch (const CRenderError& e)
	{
		FAIL () << e.what ();
	}
	// A single entry means the writer left no side files beside out.wav.
	EXPECT_EQ (entries ("sub"), std::vector<std::string> {"out.wav"});
	SF_INFO info {};
	SNDFILE* file = sf_open (path.c_str (), SFM_READ, &info);
	ASSERT_NE (file, nullptr);
	EXPECT_EQ (info.frames, 480);
	sf_close (file);
}

TEST_F (RenderPaths, StateIntoAFolderGivenWithBackslashes)
{
	// Nine bytes, including zero bytes, so the contents cannot round-trip as a C string.
	const std::vector<char> chunk {1, 0, 0, 0, 0, 0, 0, 0, 42};
	const std::string path = inside ("sub\\state.bin");
	try
	{
		writeFileAtomically (path, chunk);
	}
	catch (const CRenderError& e)
	{
		FAIL () << e.what ();
	}
	std::ifstream in (path, std::ios::binary);
	const std::vector<char> back ((std::istreambuf_iterator<char> (in)),
	                              std::istreambuf_iterator<char> ());
	EXPECT_EQ (back, chunk);
	// Nothing but the file itself is left in the folder.
	EXPECT_EQ (entries ("sub"), std::vector<std::string> {"state.bin"});
}

} // namespace
} // namespace Ferrowind::Render::Test
