#include "tools/render/PlugInLocator.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace Ferrowind::Render {

std::string defaultPlugInPath (const std::string& bundleName)
{
	namespace fs = std::filesystem;
	std::error_code error;
	fs::path folder = fs::read_symlink ("/proc/self/exe", error).parent_path ();
	for (int up = 0; !error && up < 4 && !folder.empty (); ++up)
	{
		const fs::path candidate = folder / bundleName;
		if (fs::exists (candidate, error))
			return candidate.string ();
		if (folder == folder.root_path ())
			break;
		folder = folder.parent_path ();
	}
	if (const char* home = std::getenv ("HOME"); home && *home)
	{
		const fs::path installed = fs::path (home) / ".vst3" / bundleName;
		if (fs::exists (installed, error))
			return installed.string ();
	}
	return {};
}

} // namespace Ferrowind::Render
