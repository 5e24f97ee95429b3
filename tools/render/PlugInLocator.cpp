#include "tools/render/PlugInLocator.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#ifdef _WIN32
#include <windows.h>
#endif

namespace Ferrowind::Render {

std::string defaultPlugInPath (const std::string& bundleName)
{
	namespace fs = std::filesystem;
	std::error_code error;
#ifdef _WIN32
	wchar_t self[MAX_PATH * 4];
	const DWORD length = ::GetModuleFileNameW (nullptr, self, MAX_PATH * 4);
	fs::path folder = length > 0 && length < MAX_PATH * 4
	                      ? fs::path (std::wstring (self, length)).parent_path ()
	                      : fs::path ();
#else
	fs::path folder = fs::read_symlink ("/proc/self/exe", error).parent_path ();
#endif
	for (int up = 0; !error && up < 4 && !folder.empty (); ++up)
	{
		const fs::path candidate = folder / bundleName;
		if (fs::exists (candidate, error))
			return candidate.string ();
#ifndef _WIN32
		// Installed under a prefix: <prefix>/bin beside <prefix>/lib/vst3.
		const fs::path installed = folder / "lib" / "vst3" / bundleName;
		if (up > 0 && fs::exists (installed, error))
			return installed.string ();
#endif
		if (folder == folder.root_path ())
			break;
		folder = folder.parent_path ();
	}
#ifdef _WIN32
	if (const char* common = std::getenv ("CommonProgramFiles"); common && *common)
	{
		const fs::path installed = fs::path (common) / "VST3" / bundleName;
#else
	if (const char* home = std::getenv ("HOME"); home && *home)
	{
		const fs::path installed = fs::path (home) / ".vst3" / bundleName;
#endif
		if (fs::exists (installed, error))
			return installed.string ();
	}
	return {};
}

} // namespace Ferrowind::Render
