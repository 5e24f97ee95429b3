#include "host/UserSettings.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace Rave2RAV3 {

namespace {

constexpr const char* kQualityKey = "quality";

std::string trimmed (const std::string& text)
{
	const auto first = text.find_first_not_of (" \t\r");
	if (first == std::string::npos)
		return {};
	const auto last = text.find_last_not_of (" \t\r");
	return text.substr (first, last - first + 1);
}

std::string environment (const char* name)
{
	const char* value = std::getenv (name);
	return value ? value : "";
}

} // namespace

std::string userSettingsPath ()
{
#ifdef _WIN32
	const std::string base = environment ("APPDATA");
	return base.empty () ? std::string () : base + "\\ferrowind\\settings";
#else
	std::string base = environment ("XDG_CONFIG_HOME");
	if (base.empty ())
	{
		const std::string home = environment ("HOME");
		if (home.empty ())
			return {};
		base = home + "/.config";
	}
	return base + "/ferrowind/settings";
#endif
}

const char* qualityName (SoundQuality quality)
{
	return quality == Ferrowind::Engine::kQualityAsSpecified ? "as-specified" : "anti-aliased";
}

bool parseQuality (const std::string& text, SoundQuality& quality)
{
	const std::string t = trimmed (text);
	if (t == "as-specified")
		quality = Ferrowind::Engine::kQualityAsSpecified;
	else if (t == "anti-aliased")
		quality = Ferrowind::Engine::kQualityAntiAliased;
	else
		return false;
	return true;
}

SoundQuality readLiveQuality ()
{
	SoundQuality quality = kDefaultLiveQuality;
	const std::string path = userSettingsPath ();
	if (path.empty ())
		return quality;
	std::ifstream file (path);
	std::string line;
	// A file far beyond what this writes is not ours to trust.
	for (int n = 0; n < 1000 && std::getline (file, line); ++n)
	{
		const auto equals = line.find ('=');
		if (equals == std::string::npos || trimmed (line.substr (0, equals)) != kQualityKey)
			continue;
		SoundQuality chosen;
		if (parseQuality (line.substr (equals + 1), chosen))
			quality = chosen;
	}
	return quality;
}

bool writeLiveQuality (SoundQuality quality)
{
	const std::string path = userSettingsPath ();
	if (path.empty ())
		return false;
	std::vector<std::string> lines;
	{
		std::ifstream file (path);
		std::string line;
		for (int n = 0; n < 1000 && std::getline (file, line); ++n)
		{
			const auto equals = line.find ('=');
			if (equals == std::string::npos || trimmed (line.substr (0, equals)) != kQualityKey)
				lines.push_back (line);
		}
	}
	lines.push_back (std::string (kQualityKey) + "=" + qualityName (quality));

	// Written beside the file and renamed over it, so that a reader never sees half of it.
	std::error_code error;
	const std::filesystem::path target (path);
	std::filesystem::create_directories (target.parent_path (), error);
	const std::string temporary = path + ".new";
	{
		std::ofstream out (temporary, std::ios::trunc);
		for (const auto& l : lines)
			out << l << '\n';
		if (!out.flush ())
			return false;
	}
	std::filesystem::rename (temporary, target, error);
	return !error;
}

} // namespace Rave2RAV3
