#include "ui/CModuleResources.h"

#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>

namespace VSTGUI {

std::string resourcesFolderForModule (const std::string& modulePath)
{
	// .../Contents/x86_64-linux/Name.so -> .../Contents/Resources
	auto slash = modulePath.find_last_of ('/');
	if (slash == std::string::npos)
		return "Resources";
	std::string archFolder = modulePath.substr (0, slash);
	auto up = archFolder.find_last_of ('/');
	std::string contents = up == std::string::npos ? "." : archFolder.substr (0, up);
	return contents + "/Resources";
}

std::string moduleResourcesFolder ()
{
	Dl_info info {};
	if (dladdr (reinterpret_cast<void*> (&moduleResourcesFolder), &info) == 0 || !info.dli_fname)
		return {};
	// VST 2 hosts load the module through a link in their own folder; the resources are
	// beside the file it points to.
	char real[PATH_MAX];
	return resourcesFolderForModule (::realpath (info.dli_fname, real) ? real : info.dli_fname);
}

} // namespace VSTGUI
