#pragma once

#include <cstdint>

namespace Ferrowind::Editor {

// How an engine-drawn editor changes parameters (GuiMessageRecord::pConnector points at
// this base). The base does nothing.
class CVSTParameterConnector
{
public:
	virtual ~CVSTParameterConnector () = default;
	virtual void beginParameterEdit (uint32_t id) {}
	virtual void endParameterEdit (uint32_t id) {}
	virtual void setParameterFromEditor (uint32_t id, float normalized) {}
};

} // namespace Ferrowind::Editor
