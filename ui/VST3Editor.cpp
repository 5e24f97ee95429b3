/*
 * Builds a plug-in window from a parsed UIDescription template and ties each control to a
 * parameter of the edit controller. The constructor parses the description; open creates a CFrame
 * of the template's size and fills it through buildFrameContent, during which the description
 * calls back into createView, verifyView and createSubController. verifyView files each tagged
 * control under a ParameterChangeListener in m_bindings, which valueChanged and the edit brackets
 * use to reach the parameter. Timer ticks arrive through notify, which runs any rebuild that
 * exchangeView asked for, refreshes the bindings and ticks the sub-controllers; close and every
 * rebuild clear m_bindings along with the views.
 */
#include "ui/VST3Editor.h"

#include "ui/CControl.h"
#include "ui/CFrame.h"
#include "ui/CVSTGUITimer.h"
#include "ui/ParameterChangeListener.h"
#include "ui/UIDescription.h"
#include "ui/VST3EditorDelegate.h"

namespace VSTGUI {

VST3Editor::VST3Editor (Steinberg::Vst::EditController* controller, const char* templateName,
                        const char* xmlFile, const std::string& resourcesFolder,
                        VST3EditorDelegate* delegate)
: VSTGUIEditor (controller),
  m_pDelegate (delegate ? delegate : dynamic_cast<VST3EditorDelegate*> (controller)),
  m_templateName (templateName ? templateName : ""),
  m_pDescription (std::make_unique<UIDescription> (resourcesFolder, xmlFile ? xmlFile : ""))
{
	// A failed parse is kept in m_bLoaded, and open then refuses to build anything.
	m_bLoaded = m_pDescription->parse ();
	if (const UIAttributes* a = m_pDescription->getTemplateAttributes (m_templateName))
	{
		double w = 0, h = 0;
		a->getPointAttribute ("size", w, h);
		m_templateSize = CRect (0, 0, w, h);
		// The host's ViewRect takes whole numbers, so a size of 400.7 by 300 is reported as 400 by
		// 300 while the frame keeps 400.7.
		rect = Steinberg::ViewRect (0, 0, static_cast<Steinberg::int32> (w),
		                            static_cast<Steinberg::int32> (h));
	}
}

VST3Editor::~VST3Editor ()
{
	// An editor destroyed while still open shuts its window first, so the delegate still hears
	// willClose.
	if (m_pFrame)
		close ();
}

ParameterChangeListener* VST3Editor::getParameterChangeListener (int32_t tag) const
{
	auto it = m_bindings.find (tag);
	return it == m_bindings.end () ? nullptr : it->second.get ();
}

// The default accepts every size; a subclass may refuse, and the frame then keeps its size while
// the view is still placed at the origin.
bool VST3Editor::beforeSizeChange (const CRect&, const CRect&) { return true; }

bool VST3Editor::buildFrameContent ()
{
	CView* view = m_pDescription->createView (m_templateName, this);
	if (!view)
		return false;
	// For example, a template view at (10, 20, 410, 320) resizes the frame to 400 by 300 and is
	// moved to (0, 0, 400, 300).
	CRect size = view->getViewSize ();
	CRect old = m_pFrame->getViewSize ();
	if (beforeSizeChange (size, old))
		m_pFrame->setSize (size.getWidth (), size.getHeight ());
	view->setViewSize (CRect (0, 0, size.getWidth (), size.getHeight ()), false);
	m_pFrame->addView (view);
	frameContentBuilt ();
	return true;
}

bool VST3Editor::open (void* parent, const char* platformType)
{
	if (!m_bLoaded || m_pFrame)
		return false;
	m_pFrame = new CFrame (m_templateSize);
	m_pFrame->setEditor (this);
	bool headless = !parent && !platformType;
	if (!buildFrameContent () ||
	    (!headless && !m_pFrame->open (parent, platformType, getRunLoop ())))
	{
		// verifyView may already have bound controls from the half-built content, so the bindings
		// go before the frame that holds those controls.
		m_bindings.clear ();
		delete m_pFrame;
		m_pFrame = nullptr;
		return false;
	}
	if (m_pDelegate)
		m_pDelegate->didOpen (this);
	m_pFrame->invalid ();
	return true;
}

void VST3Editor::close ()
{
	if (!m_pFrame)
		return;
	if (m_pDelegate)
		m_pDelegate->willClose (this);
	// m_pFrame is cleared before the frame closes, so any close reached again from inside
	// frame->close returns at the guard.
	CFrame* frame = m_pFrame;
	m_pFrame = nullptr;
	frame->close ();
	m_bindings.clear ();
	delete frame;
}

bool VST3Editor::exchangeView (const char* templateName)
{
	// An unknown template name changes nothing and keeps the current view.
	if (!m_pDescription->getTemplateAttributes (templateName))
		return false;
	m_templateName = templateName;
	// Only marked here; the rebuild runs on the next timer tick in notify, outside the call that
	// asked for it.
	m_bRecreatePending = true;
	return true;
}

void VST3Editor::recreateView ()
{
	// Cleared first, so a closed editor drops the request instead of trying again on every tick.
	m_bRecreatePending = false;
	if (!m_pFrame)
		return;
	m_pFrame->setModalView (nullptr);
	m_pFrame->setFocusView (nullptr); // the views are about to go
	m_pFrame->removeAll ();
	m_bindings.clear ();
	buildFrameContent ();
	m_pFrame->invalid ();
}

CMessageResult VST3Editor::notify (CBaseObject* sender, const char* message)
{
	if (message != CVSTGUITimer::kMsgTimer)
		return kMessageUnknown;
	if (m_bRecreatePending)
		recreateView ();
	updateBindings (false);
	if (m_pFrame)
		m_pFrame->forEachDescendant ([] (CView* view) {
			if (auto* container = dynamic_cast<CViewContainer*> (view))
				if (IController* sub = container->getSubController ())
					sub->onTimer ();
		});
	return kMessageNotified;
}

void VST3Editor::updateBindings (bool force)
{
	for (auto& [tag, binding] : m_bindings)
		binding->update (force);
}

void VST3Editor::valueChanged (CControl* control)
{
	// The control's tag is its parameter ID; a control with no binding (tag -1 or another
	// listener) sends nothing.
	if (ParameterChangeListener* binding = getParameterChangeListener (control->getTag ()))
		binding->performEdit (binding->normalizedValueOf (control));
}

void VST3Editor::controlBeginEdit (CControl* control)
{
	if (ParameterChangeListener* binding = getParameterChangeListener (control->getTag ()))
		binding->beginEdit ();
}

void VST3Editor::controlEndEdit (CControl* control)
{
	if (ParameterChangeListener* binding = getParameterChangeListener (control->getTag ()))
		binding->endEdit ();
}

CView* VST3Editor::createView (const UIAttributes& attributes, const IUIDescription* description)
{
	const std::string* name = attributes.getAttributeValue ("custom-view-name");
	if (!name || !m_pDelegate)
		return nullptr;
	return m_pDelegate->createCustomView (name->c_str (), attributes, description, this);
}

CView* VST3Editor::verifyView (CView* view, const UIAttributes& attributes,
                               const IUIDescription* description)
{
	// Only controls with a real tag whose listener is this editor are bound; others keep their own
	// listeners.
	if (auto* control = dynamic_cast<CControl*> (view);
	    control && control->getTag () != -1 && control->getListener () == this)
	{
		// Several controls with one tag share one listener, which is created for the first of
		// them.
		auto& binding = m_bindings[control->getTag ()];
		if (!binding)
			binding = std::make_unique<ParameterChangeListener> (
			    controller, static_cast<Steinberg::Vst::ParamID> (control->getTag ()));
		binding->addControl (control);
	}
	// The control is bound before the delegate sees it, even if the delegate returns another view.
	if (m_pDelegate)
		return m_pDelegate->verifyView (view, attributes, description, this);
	return view;
}

IController* VST3Editor::createSubController (const char* name, const IUIDescription* description)
{
	return m_pDelegate ? m_pDelegate->createSubController (name, description, this) : nullptr;
}

} // namespace VSTGUI
