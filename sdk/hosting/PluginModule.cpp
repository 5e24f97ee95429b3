/*
 * Opens a plugin shared library on Linux and keeps it loaded for the object's lifetime.
 * resolveBinary yields an absolute binary path, load opens it, runs ModuleEntry if exported and
 * takes the factory from GetPluginFactory, and the destructor undoes those steps in reverse. On
 * any failure load returns null, and the partly built module's destructor closes whatever was
 * opened.
 */
#include "sdk/hosting/PluginModule.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <filesystem>

namespace Ferrowind::Host {

using namespace Steinberg;

namespace {

bool isDirectory (const std::string& path)
{
	struct stat st
	{};
	return ::stat (path.c_str (), &st) == 0 && S_ISDIR (st.st_mode);
}

// Trailing slashes are dropped and only the last dot ends the name, so "/p/My.Amp.vst3/" gives
// "My.Amp".
std::string stem (const std::string& path)
{
	std::string name = path;
	while (!name.empty () && name.back () == '/')
		name.pop_back ();
	const auto slash = name.find_last_of ('/');
	if (slash != std::string::npos)
		name = name.substr (slash + 1);
	const auto dot = name.find_last_of ('.');
	return dot == std::string::npos ? name : name.substr (0, dot);
}

} // namespace

std::string PluginModule::resolveBinary (const std::string& requested)
{
	// dlopen looks a name without a slash up on the loader's search path, not in the current
	// folder: "Amp.so" would miss the file beside the user and "libm.so.6" load the system's.
	std::error_code error;
	const std::filesystem::path absolute = std::filesystem::absolute (requested, error);
	const std::string path = error ? requested : absolute.string ();
	if (!isDirectory (path))
		return path;
	std::string base = path;
	while (!base.empty () && base.back () == '/')
		base.pop_back ();
	// For example "/p/Amp.vst3" becomes "/p/Amp.vst3/Contents/x86_64-linux/Amp.so".
	return base + "/Contents/x86_64-linux/" + stem (path) + ".so";
}

std::unique_ptr<PluginModule> PluginModule::load (const std::string& path, std::string& error)
{
	std::unique_ptr<PluginModule> module (new PluginModule);
	module->m_Binary = resolveBinary (path);
	// RTLD_NOW makes unresolved symbols fail here rather than at their first call.
	module->m_pHandle = ::dlopen (module->m_Binary.c_str (), RTLD_NOW | RTLD_LOCAL);
	if (!module->m_pHandle)
	{
		const char* reason = ::dlerror ();
		error = "cannot load " + module->m_Binary + ": " + (reason ? reason : "unknown error");
		return nullptr;
	}
	using EntryFn = bool (*) (void*);
	if (auto entry = reinterpret_cast<EntryFn> (::dlsym (module->m_pHandle, "ModuleEntry")))
	{
		if (!entry (module->m_pHandle))
		{
			error = module->m_Binary + ": ModuleEntry failed";
			return nullptr;
		}
		// Set only on success, so ModuleExit runs just for a module whose entry returned true.
		module->m_bEntered = true;
	}
	using FactoryFn = Steinberg::IPluginFactory*(PLUGIN_API*)();
	auto getFactory = reinterpret_cast<FactoryFn> (::dlsym (module->m_pHandle, "GetPluginFactory"));
	if (!getFactory || !(module->m_pFactory = getFactory ()))
	{
		error = module->m_Binary + ": no GetPluginFactory";
		return nullptr;
	}
	return module;
}

void* PluginModule::symbol (const char* name) const
{
	return m_pHandle ? ::dlsym (m_pHandle, name) : nullptr;
}

PluginModule::~PluginModule ()
{
	// The factory is released before ModuleExit and dlclose, while the library holding its code is
	// still loaded.
	if (m_pFactory)
		m_pFactory->release ();
	if (m_pHandle)
	{
		using ExitFn = bool (*) ();
		if (m_bEntered)
			if (auto exitFn = reinterpret_cast<ExitFn> (::dlsym (m_pHandle, "ModuleExit")))
				exitFn ();
		::dlclose (m_pHandle);
	}
}

} // namespace Ferrowind::Host
