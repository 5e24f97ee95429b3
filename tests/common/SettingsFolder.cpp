/*
 * Gives tests a throwaway configuration folder. The constructor remembers the current value of the
 * platform's configuration variable, creates a randomly named folder under the system temporary
 * folder and points the variable at it. The destructor restores the variable, or removes it if it
 * was unset, and deletes the folder with everything in it. write and read both go through file(),
 * which puts the settings in a ferrowind subfolder.
 */
#include "tests/common/SettingsFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace Ferrowind::Test {

void setEnvironment (const char* name, const char* value)
{
#ifdef _WIN32
	// An empty value removes the variable.
	::_putenv_s (name, value ? value : "");
#else
	if (value)
		::setenv (name, value, 1);
	else
		::unsetenv (name);
#endif
}

std::string makeTemporaryFolder (const std::string& prefix)
{
	std::error_code error;
	const std::filesystem::path base = std::filesystem::temp_directory_path (error);
	if (error)
		return {};
	std::random_device seed;
	std::mt19937_64 random (seed ());
	// Each try appends a new random number below 1000000007 to the prefix. create_directory
	// returns false for a name that already exists, so a clash moves on to the next try. After 100
	// misses the result is empty.
	for (int attempt = 0; attempt < 100; ++attempt)
	{
		const std::filesystem::path folder =
		    base / (prefix + std::to_string (random () % 1000000007));
		if (std::filesystem::create_directory (folder, error))
			return folder.string ();
	}
	return {};
}

const char* SettingsFolder::variable ()
{
#ifdef _WIN32
	return "APPDATA";
#else
	return "XDG_CONFIG_HOME";
#endif
}

SettingsFolder::SettingsFolder ()
{
	if (const char* saved = std::getenv (variable ()))
		m_Saved = saved;
	m_Folder = makeTemporaryFolder ("ferrowind-settings-");
	if (valid ())
		setEnvironment (variable (), m_Folder.c_str ());
}

SettingsFolder::~SettingsFolder ()
{
	// This runs before the folder is removed, so the variable never points at a deleted folder.
	setEnvironment (variable (), m_Saved ? m_Saved->c_str () : nullptr);
	if (valid ())
	{
		std::error_code error;
		std::filesystem::remove_all (m_Folder, error);
	}
}

std::string SettingsFolder::file () const
{
	return (std::filesystem::path (m_Folder) / "ferrowind" / "settings").string ();
}

void SettingsFolder::write (const std::string& text) const
{
	std::filesystem::create_directories (std::filesystem::path (m_Folder) / "ferrowind");
	std::ofstream (file ()) << text;
}

std::string SettingsFolder::read () const
{
	std::ifstream in (file ());
	std::stringstream s;
	s << in.rdbuf ();
	return s.str ();
}

} // namespace Ferrowind::Test
