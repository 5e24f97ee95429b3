// The Windows module loader: LoadLibraryW, then InitDll and GetPluginFactory as a host calls
// them; ExitDll before FreeLibrary.
#include "sdk/hosting/PluginModule.h"

#include <windows.h>

namespace Ferrowind::Host {

namespace {

// A first call measures the UTF-16 length and a second converts into a string of that size; an
// empty text gives a length of 0 and an empty result.
std::wstring wide (const std::string& text)
{
	const int n = ::MultiByteToWideChar (CP_UTF8, 0, text.data (), static_cast<int> (text.size ()),
	                                     nullptr, 0);
	std::wstring out (static_cast<size_t> (n), L'\0');
	::MultiByteToWideChar (CP_UTF8, 0, text.data (), static_cast<int> (text.size ()), out.data (),
	                       n);
	return out;
}

bool isSeparator (char c) { return c == '/' || c == '\\'; }

// A missing path reports INVALID_FILE_ATTRIBUTES and counts as not a folder, so resolveBinary
// returns it unchanged and LoadLibraryW reports the error.
bool isDirectory (const std::string& path)
{
	const DWORD attributes = ::GetFileAttributesW (wide (path).c_str ());
	return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string trimmed (std::string path)
{
	while (!path.empty () && isSeparator (path.back ()))
		path.pop_back ();
	return path;
}

std::string stem (const std::string& path)
{
	std::string name = trimmed (path);
	// Both separators count, so C:\p\Amp.vst3 and C:/p/Amp.vst3 both give "Amp".
	const auto slash = name.find_last_of ("/\\");
	if (slash != std::string::npos)
		name = name.substr (slash + 1);
	const auto dot = name.find_last_of ('.');
	return dot == std::string::npos ? name : name.substr (0, dot);
}

// Reads the calling thread's last error, so it must run straight after the failing call; system
// messages end in a line break, which is trimmed.
std::string lastError ()
{
	const DWORD code = ::GetLastError ();
	char text[256] = {};
	if (!::FormatMessageA (FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
	                       code, 0, text, sizeof text, nullptr))
		return "error " + std::to_string (code);
	std::string message = text;
	while (!message.empty () &&
	       (message.back () == '\n' || message.back () == '\r' || message.back () == ' '))
		message.pop_back ();
	return message;
}

} // namespace

std::string PluginModule::resolveBinary (const std::string& path)
{
	if (!isDirectory (path))
		return path;
	return trimmed (path) + "/Contents/x86_64-win/" + stem (path) + ".vst3";
}

std::unique_ptr<PluginModule> PluginModule::load (const std::string& path, std::string& error)
{
	std::unique_ptr<PluginModule> module (new PluginModule);
	module->m_Binary = resolveBinary (path);
	module->m_pHandle = ::LoadLibraryW (wide (module->m_Binary).c_str ());
	if (!module->m_pHandle)
	{
		error = "cannot load " + module->m_Binary + ": " + lastError ();
		return nullptr;
	}
	using InitFn = bool (*) ();
	if (auto init = reinterpret_cast<InitFn> (module->symbol ("InitDll")))
	{
		if (!init ())
		{
			error = module->m_Binary + ": InitDll failed";
			return nullptr;
		}
		// Set only after InitDll succeeds; a failed InitDll leaves the flag clear, so the
		// destructor frees the library without calling ExitDll.
		module->m_bEntered = true;
	}
	using FactoryFn = Steinberg::IPluginFactory*(PLUGIN_API*)();
	auto getFactory = reinterpret_cast<FactoryFn> (module->symbol ("GetPluginFactory"));
	if (!getFactory || !(module->m_pFactory = getFactory ()))
	{
		error = module->m_Binary + ": no GetPluginFactory";
		return nullptr;
	}
	return module;
}

void* PluginModule::symbol (const char* name) const
{
	if (!m_pHandle)
		return nullptr;
	return reinterpret_cast<void*> (::GetProcAddress (static_cast<HMODULE> (m_pHandle), name));
}

PluginModule::~PluginModule ()
{
	// The factory goes before ExitDll and FreeLibrary, while its code is still mapped.
	if (m_pFactory)
		m_pFactory->release ();
	if (m_pHandle)
	{
		using ExitFn = bool (*) ();
		if (m_bEntered)
			if (auto exitFn = reinterpret_cast<ExitFn> (symbol ("ExitDll")))
				exitFn ();
		::FreeLibrary (static_cast<HMODULE> (m_pHandle));
	}
}

} // namespace Ferrowind::Host
