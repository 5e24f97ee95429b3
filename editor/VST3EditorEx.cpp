/*
 * Wraps VST3Editor for the amplifier. setPlugIn copies the engine's control records into
 * m_Controls, and after each edit the engine is asked which other controls move with it; those are
 * written to the controller. Every timer notify pings the controller with a text message and
 * invalidates the whole frame. A pending view recreation is reported to the controller after the
 * base handles the message. Text typed into an edit field is parsed through the controller's
 * string conversion before it is performed.
 */
#include "editor/VST3EditorEx.h"

#include "editor/CQualityMenu.h"
#include "host/Processor.h"

#include "ui/CFrame.h"
#include "ui/CTextEdit.h"
#include "ui/CVSTGUITimer.h"
#include "ui/ParameterChangeListener.h"

#include "public.sdk/source/vst/vstparameters.h"

namespace Ferrowind::Editor {

using namespace VSTGUI;

VST3EditorEx::VST3EditorEx (Steinberg::Vst::EditController* controller,
                            const std::string& resourcesFolder, VST3EditorDelegate* delegate)
: VST3Editor (controller, "Editor", "vuri.uidesc", resourcesFolder, delegate)
{
	getTimer ()->setFireTime (kTimerMs);
}

VST3EditorEx::~VST3EditorEx () { m_Controls.clear (); }

void VST3EditorEx::setPlugIn (CEditorEngine* plugIn)
{
	m_pPlugIn = plugIn;
	if (!plugIn)
		return;
	// findControlPosition treats a record's index in m_Controls as its parameter ID; a record that
	// getControl refuses is skipped, which shifts every later index.
	for (int32_t i = 0; i < plugIn->getControlCount (); ++i)
	{
		CEditorControl control;
		if (plugIn->getControl (i, control))
			m_Controls.push_back (control);
	}
}

int32_t VST3EditorEx::getKnobMode () const
{
	// Modes 0 to 2 are fixed; mode 3 follows the host's knob mode, and any other value means
	// linear.
	switch (m_nKnobMode)
	{
		case 0: return kCircularMode;
		case 1: return kRelativCircularMode;
		case 2: return kLinearMode;
		case 3:
			switch (Steinberg::Vst::EditController::getHostKnobMode ())
			{
				case Steinberg::Vst::kCircularMode: return kCircularMode;
				case Steinberg::Vst::kRelativCircularMode: return kRelativCircularMode;
				default: return kLinearMode;
			}
		default: return kLinearMode;
	}
}

// Every size change is accepted.
bool VST3EditorEx::beforeSizeChange (const CRect&, const CRect&) { return true; }

void VST3EditorEx::frameContentBuilt ()
{
	if (auto* processor = dynamic_cast<Rave2RAV3::Processor*> (controller); processor && m_pFrame)
		m_pFrame->addView (new CQualityMenu (m_pFrame->getViewSize (), *processor));
}

CMessageResult VST3EditorEx::notify (CBaseObject* sender, const char* message)
{
	if (message == CVSTGUITimer::kMsgTimer && controller)
	{
		controller->receiveText ("VSTGUITimerPing");
		if (m_pFrame)
			m_pFrame->invalid ();
	}
	// Sampled before the base notify, so the report depends on the state before the base handled
	// this message.
	bool recreatePending = isRecreateViewPending ();
	CMessageResult result = VST3Editor::notify (sender, message);
	if (recreatePending && controller)
		controller->receiveText ("RecreateView");
	return result;
}

void VST3EditorEx::valueChanged (CControl* control)
{
	Steinberg::Vst::ParamValue value = control->getValueNormalized ();
	if (ParameterChangeListener* binding = getParameterChangeListener (control->getTag ()))
	{
		value = binding->normalizedValueOf (control);
		auto* edit = dynamic_cast<CTextEdit*> (control);
		if (edit && binding->getParameter ())
		{
			Steinberg::Vst::String128 text {};
			const std::string& s = edit->getText ();
			// Each byte becomes one UTF-16 unit, with no UTF-8 decoding, and at most 127 are
			// copied, so the zeroed 128-slot buffer stays terminated.
			for (size_t i = 0; i < s.size () && i < 127; ++i)
				text[i] = static_cast<Steinberg::Vst::TChar> (static_cast<unsigned char> (s[i]));
			Steinberg::Vst::ParamValue parsed = 0;
			if (controller->getParamValueByString (binding->getParameterID (), text, parsed) !=
			    Steinberg::kResultTrue)
			{
				// On text that cannot be parsed, the binding is updated and the method returns
				// without an edit or linked controls.
				binding->update (true);
				return;
			}
			value = parsed;
		}
		binding->performEdit (value);
	}
	if (m_pPlugIn)
	{
		auto tag = static_cast<Steinberg::Vst::ParamID> (control->getTag ());
		// Linked controls are asked with the plain value; for example, a linear 0..10 parameter at
		// normalized 0.5 gives 5.
		double cooked = controller->normalizedParamToPlain (tag, value);
		CEditorControl record;
		// The control tag is passed to getControl as a position in the engine's list.
		if (m_pPlugIn->getControl (control->getTag (), record))
			applyLinkedControls (record.uId, static_cast<float> (cooked), false);
	}
}

void VST3EditorEx::applyLinkedControls (uint32_t id, float value, bool flag)
{
	if (!m_pPlugIn)
		return;
	std::vector<CLinkedControl> linked;
	if (!m_pPlugIn->queryLinkedControls (id, value, flag, linked))
		return;
	for (const CLinkedControl& node : linked)
	{
		// Linked IDs that are not in m_Controls are skipped; the value of each one found is plain
		// and is normalized for its position's ParamID.
		int32_t position = findControlPosition (node.uId);
		if (position < 0)
			continue;
		auto pid = static_cast<Steinberg::Vst::ParamID> (position);
		double n = controller->plainParamToNormalized (pid, node.fValue);
		controller->setParamNormalized (pid, n);
		controller->performEdit (pid, n);
	}
}

int32_t VST3EditorEx::findControlPosition (uint32_t id) const
{
	if (!m_pPlugIn)
		return -1;
	// Linear search; the first record with the ID wins.
	for (size_t i = 0; i < m_Controls.size (); ++i)
		if (m_Controls[i].uId == id)
			return static_cast<int32_t> (i);
	return -1;
}

} // namespace Ferrowind::Editor
