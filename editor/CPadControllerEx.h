#pragma once

#include "ui/PadController.h"

namespace Ferrowind::Editor {

// The pad sub-controller the factory creates; the library's PadController in every respect.
class CPadControllerEx : public VSTGUI::PadController
{
public:
	using PadController::PadController;
	~CPadControllerEx () override;
};

} // namespace Ferrowind::Editor
