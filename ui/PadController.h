#pragma once

#include "pluginterfaces/vst/vsttypes.h"
#include "ui/IController.h"

namespace Steinberg::Vst {
class EditController;
class Parameter;
} // namespace Steinberg::Vst

namespace VSTGUI {

class CXYPad;

// Sub-controller binding the pad view under it to an x and a y parameter.
class PadController : public IController
{
public:
	PadController (IController* baseController, Steinberg::Vst::EditController* editController,
	               Steinberg::Vst::Parameter* xParam, Steinberg::Vst::Parameter* yParam);
	~PadController () override;

	CXYPad* getPad () const { return m_pPad; }
	// Looked up at every use: the controller frees its parameters on terminate.
	Steinberg::Vst::Parameter* getXParameter () const { return lookUp (m_bHasX, m_xId); }
	Steinberg::Vst::Parameter* getYParameter () const { return lookUp (m_bHasY, m_yId); }

	CView* verifyView (CView* view, const UIAttributes& attributes,
	                   const IUIDescription* description) override;
	void valueChanged (CControl* control) override;
	void controlBeginEdit (CControl* control) override;
	void controlEndEdit (CControl* control) override;
	IController* createSubController (const char* name, const IUIDescription* description) override;
	CView* createView (const UIAttributes& attributes, const IUIDescription* description) override;
	// Moves the pad when a parameter changed elsewhere.
	void onTimer () override;

protected:
	void updatePad ();

	IController* m_pBaseController;
	Steinberg::Vst::EditController* m_pEditController;
	Steinberg::Vst::Parameter* lookUp (bool has, Steinberg::Vst::ParamID id) const;

	bool m_bHasX;
	bool m_bHasY;
	Steinberg::Vst::ParamID m_xId;
	Steinberg::Vst::ParamID m_yId;
	CXYPad* m_pPad {nullptr};
	double m_lastX {-1};
	double m_lastY {-1};
};

} // namespace VSTGUI
