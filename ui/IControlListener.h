#pragma once

namespace VSTGUI {

class CControl;

// Receives the edits a control makes.
class IControlListener
{
public:
	virtual ~IControlListener () = default;
	virtual void valueChanged (CControl* control) = 0;
	virtual void controlBeginEdit (CControl* control) {}
	virtual void controlEndEdit (CControl* control) {}
};

} // namespace VSTGUI
