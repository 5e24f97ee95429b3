#pragma once
// The editor half of the plug-in's Processor: CProcessorEditor over the Processor's engine.

#include "host/IEditorSide.h"

#include <memory>

namespace Rave2RAV3 {
class Processor;
}

namespace Ferrowind::Editor {

// Handed to Processor's constructor by the module.
std::unique_ptr<Rave2RAV3::IEditorSide> createProcessorEditorSide (Rave2RAV3::Processor& processor);

} // namespace Ferrowind::Editor
