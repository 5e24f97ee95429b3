/*
 * Connects one CXYPad to up to two edit-controller parameters in both directions. verifyView
 * adopts the first pad built under this controller and becomes its listener. Pad gestures then
 * flow through controlBeginEdit, valueChanged and controlEndEdit into beginEdit, performEdit and
 * endEdit for each axis that has a parameter. onTimer polls the controller so that changes made
 * elsewhere move the pad. Only parameter IDs are stored, and every call does nothing when there is
 * no edit controller.
 */
#include "ui/PadController.h"

#include "ui/CXYPad.h"

#include "public.sdk/source/vst/vsteditcontroller.h"
#include "public.sdk/source/vst/vstparameters.h"

namespace VSTGUI {

Steinberg::Vst::Parameter* PadController::lookUp (bool has, Steinberg::Vst::ParamID id) const
{
	// Null when the axis had no parameter at construction or there is no edit controller;
	// otherwise it is whatever the controller holds for the ID right now.
	return has && m_pEditController ? m_pEditController->getParameterObject (id) : nullptr;
}

PadController::PadController (IController* baseController,
                              Steinberg::Vst::EditController* editController,
                              Steinberg::Vst::Parameter* xParam, Steinberg::Vst::Parameter* yParam)
: m_pBaseController (baseController), m_pEditController (editController),
  m_bHasX (xParam != nullptr), m_bHasY (yParam != nullptr),
  m_xId (xParam ? xParam->getInfo ().id : 0), m_yId (yParam ? yParam->getInfo ().id : 0)
{}

PadController::~PadController () = default;

CView* PadController::verifyView (CView* view, const UIAttributes& attributes,
                                  const IUIDescription* description)
{
	// Any later pad, and any other view, under the same controller is passed through unbound.
	if (auto* pad = dynamic_cast<CXYPad*> (view); pad && !m_pPad)
	{
		m_pPad = pad;
		pad->setListener (this);
		// Shows the current parameter values at once instead of waiting for the first timer tick.
		updatePad ();
	}
	return view;
}

void PadController::updatePad ()
{
	if (!m_pPad || !m_pEditController)
		return;
	double x = getXParameter () ? m_pEditController->getParamNormalized (m_xId) : 0;
	double y = getYParameter () ? m_pEditController->getParamNormalized (m_yId) : 0;
	// m_lastX and m_lastY start at -1, outside the normalized range, so the first call always
	// positions the pad; after that, unchanged values skip the redraw.
	if (x == m_lastX && y == m_lastY)
		return;
	m_lastX = x;
	m_lastY = y;
	m_pPad->setValue (CXYPad::calculateValue (static_cast<float> (x), static_cast<float> (y)));
	m_pPad->invalid ();
}

void PadController::onTimer () { updatePad (); }

void PadController::valueChanged (CControl* control)
{
	if (control != m_pPad || !m_pEditController)
		return;
	float x, y;
	CXYPad::calculateXY (control->getValue (), x, y);
	if (getXParameter ())
	{
		m_pEditController->setParamNormalized (m_xId, x);
		m_pEditController->performEdit (m_xId, x);
	}
	if (getYParameter ())
	{
		m_pEditController->setParamNormalized (m_yId, y);
		m_pEditController->performEdit (m_yId, y);
	}
	// Recording what the pad sent keeps the next timer tick from writing the same position back
	// into the pad.
	m_lastX = x;
	m_lastY = y;
}

void PadController::controlBeginEdit (CControl* control)
{
	if (control != m_pPad || !m_pEditController)
		return;
	if (getXParameter ())
		m_pEditController->beginEdit (m_xId);
	if (getYParameter ())
		m_pEditController->beginEdit (m_yId);
}

void PadController::controlEndEdit (CControl* control)
{
	if (control != m_pPad || !m_pEditController)
		return;
	if (getXParameter ())
		m_pEditController->endEdit (m_xId);
	if (getYParameter ())
		m_pEditController->endEdit (m_yId);
}

IController* PadController::createSubController (const char* name,
                                                 const IUIDescription* description)
{
	return m_pBaseController ? m_pBaseController->createSubController (name, description) : nullptr;
}

CView* PadController::createView (const UIAttributes& attributes, const IUIDescription* description)
{
	return m_pBaseController ? m_pBaseController->createView (attributes, description) : nullptr;
}

} // namespace VSTGUI
