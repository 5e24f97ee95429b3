#include "ui/PadController.h"

#include "ui/CXYPad.h"

#include "public.sdk/source/vst/vsteditcontroller.h"
#include "public.sdk/source/vst/vstparameters.h"

namespace VSTGUI {

PadController::PadController (IController* baseController, Steinberg::Vst::EditController* editController,
                              Steinberg::Vst::Parameter* xParam, Steinberg::Vst::Parameter* yParam)
: m_pBaseController (baseController), m_pEditController (editController), m_pXParam (xParam), m_pYParam (yParam)
{
}

PadController::~PadController () = default;

CView* PadController::verifyView (CView* view, const UIAttributes& attributes, const IUIDescription* description)
{
	if (auto* pad = dynamic_cast<CXYPad*> (view); pad && !m_pPad)
	{
		m_pPad = pad;
		pad->setListener (this);
		updatePad ();
	}
	return view;
}

void PadController::updatePad ()
{
	if (!m_pPad || !m_pEditController)
		return;
	double x = m_pXParam ? m_pEditController->getParamNormalized (m_pXParam->getInfo ().id) : 0;
	double y = m_pYParam ? m_pEditController->getParamNormalized (m_pYParam->getInfo ().id) : 0;
	if (x == m_lastX && y == m_lastY)
		return;
	m_lastX = x;
	m_lastY = y;
	m_pPad->setValue (CXYPad::calculateValue (static_cast<float> (x), static_cast<float> (y)));
	m_pPad->invalid ();
}

void PadController::onTimer ()
{
	updatePad ();
}

void PadController::valueChanged (CControl* control)
{
	if (control != m_pPad || !m_pEditController)
		return;
	float x, y;
	CXYPad::calculateXY (control->getValue (), x, y);
	if (m_pXParam)
	{
		m_pEditController->setParamNormalized (m_pXParam->getInfo ().id, x);
		m_pEditController->performEdit (m_pXParam->getInfo ().id, x);
	}
	if (m_pYParam)
	{
		m_pEditController->setParamNormalized (m_pYParam->getInfo ().id, y);
		m_pEditController->performEdit (m_pYParam->getInfo ().id, y);
	}
	m_lastX = x;
	m_lastY = y;
}

void PadController::controlBeginEdit (CControl* control)
{
	if (control != m_pPad || !m_pEditController)
		return;
	if (m_pXParam)
		m_pEditController->beginEdit (m_pXParam->getInfo ().id);
	if (m_pYParam)
		m_pEditController->beginEdit (m_pYParam->getInfo ().id);
}

void PadController::controlEndEdit (CControl* control)
{
	if (control != m_pPad || !m_pEditController)
		return;
	if (m_pXParam)
		m_pEditController->endEdit (m_pXParam->getInfo ().id);
	if (m_pYParam)
		m_pEditController->endEdit (m_pYParam->getInfo ().id);
}

IController* PadController::createSubController (const char* name, const IUIDescription* description)
{
	return m_pBaseController ? m_pBaseController->createSubController (name, description) : nullptr;
}

CView* PadController::createView (const UIAttributes& attributes, const IUIDescription* description)
{
	return m_pBaseController ? m_pBaseController->createView (attributes, description) : nullptr;
}

} // namespace VSTGUI
