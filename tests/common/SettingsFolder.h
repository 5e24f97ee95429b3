#pragma once
// A temporary folder standing in for the user's configuration folder ($XDG_CONFIG_HOME, or
// %APPDATA% on Windows) while the object lives; the variable and the folder go afterwards.

#include <optional>
#include <string>

namespace Ferrowind::Test {

// Sets or, with nullptr, removes an environment variable of this process.
void setEnvironment (const char* name, const char* value);

// A new, empty folder under the system's temporary folder; empty on failure.
std::string makeTemporaryFolder (const std::string& prefix);

class SettingsFolder
{
public:
	// The variable the plug-in takes the configuration folder from on this platform.
	static const char* variable ();

	SettingsFolder ();
	~SettingsFolder ();
	SettingsFolder (const SettingsFolder&) = delete;
	SettingsFolder& operator= (const SettingsFolder&) = delete;

	bool valid () const { return !m_Folder.empty (); }
	const std::string& folder () const { return m_Folder; }
	// Where the plug-in keeps its settings within the folder.
	std::string file () const;
	void write (const std::string& text) const;
	std::string read () const;

private:
	std::string m_Folder;
	std::optional<std::string> m_Saved;
};

} // namespace Ferrowind::Test
