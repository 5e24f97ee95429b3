#pragma once
// Loads a VST 3 module the way a host does: bundle folder or binary path, module entry, factory.

#include "pluginterfaces/base/ipluginbase.h"

#include <memory>
#include <string>

namespace Ferrowind::Host {

class PluginModule
{
public:
	// Null with a reason in `error` when the file cannot be loaded or has no factory.
	static std::unique_ptr<PluginModule> load (const std::string& path, std::string& error);
	~PluginModule ();

	Steinberg::IPluginFactory* factory () const { return m_pFactory; }
	const std::string& binaryPath () const { return m_Binary; }
	// An exported function of the loaded module, or null.
	void* symbol (const char* name) const;

	// The binary inside a bundle folder (Contents/<arch>/<name>.so, .vst3 on Windows), or the
	// path itself; always an absolute path, so that the loader never searches for it.
	static std::string resolveBinary (const std::string& requested);

private:
	PluginModule () = default;

	void* m_pHandle = nullptr;
	Steinberg::IPluginFactory* m_pFactory = nullptr;
	std::string m_Binary;
	bool m_bEntered = false;
};

} // namespace Ferrowind::Host
