#pragma once

#include "pluginterfaces/vst/vsttypes.h"

#include <vector>

namespace Steinberg::Vst {
class EditController;
class Parameter;
} // namespace Steinberg::Vst

namespace VSTGUI {

class CControl;

// Binds the controls of one control tag to the edit controller's parameter of that ID.
// Host and preset changes are picked up by polling on every editor tick.
class ParameterChangeListener
{
public:
	ParameterChangeListener (Steinberg::Vst::EditController* controller,
	                         Steinberg::Vst::ParamID id);

	void addControl (CControl* control);
	void removeControl (CControl* control);
	bool containsControl (CControl* control) const;
	const std::vector<CControl*>& getControls () const { return m_controls; }

	Steinberg::Vst::ParamID getParameterID () const { return m_id; }
	Steinberg::Vst::Parameter* getParameter () const;

	void beginEdit ();
	void endEdit ();
	// Sets the parameter in the controller and tells the host (one gesture unless one is open).
	void performEdit (Steinberg::Vst::ParamValue normalized);
	// The normalized parameter value a control's current value stands for.
	Steinberg::Vst::ParamValue normalizedValueOf (CControl* control) const;

	// Reads the parameter and moves the controls when it changed (or always, when forced).
	void update (bool force = false);
	// Shows the given normalized value on every control.
	void updateControlValue (Steinberg::Vst::ParamValue normalized);

private:
	void configure (CControl* control);

	Steinberg::Vst::EditController* m_pController;
	Steinberg::Vst::ParamID m_id;
	std::vector<CControl*> m_controls;
	Steinberg::Vst::ParamValue m_lastValue {-1};
	int m_editing {0};
};

} // namespace VSTGUI
