/*
 * Keeps every control bound to one parameter in step with the edit controller. addControl
 * configures a control, filling option menus from the parameter's steps, and then shows the
 * current value. Edits go through beginEdit, performEdit and endEdit, which nest through a counter
 * so that one host gesture covers them all. update polls the controller and pushes changed values
 * through updateControlValue, which formats the value for each kind of control; m_lastValue is the
 * value update compares against.
 */
#include "ui/ParameterChangeListener.h"

#include "ui/COptionMenu.h"
#include "ui/CTextEdit.h"

#include "public.sdk/source/vst/vsteditcontroller.h"
#include "public.sdk/source/vst/vstparameters.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace VSTGUI {

// Looked up at every use: the controller frees its parameters on terminate.
Steinberg::Vst::Parameter* ParameterChangeListener::getParameter () const
{
	return m_pController ? m_pController->getParameterObject (m_id) : nullptr;
}

namespace {

// Encodes a UTF-16 buffer as UTF-8, stopping at the first zero or after 128 units. Each unit is
// encoded on its own into one to three bytes; for example, 0xE9 gives the two bytes 0xC3 0xA9.
std::string toUtf8 (const Steinberg::Vst::String128 s)
{
	std::string out;
	for (int i = 0; i < 128 && s[i]; ++i)
	{
		char16_t c = static_cast<char16_t> (s[i]);
		if (c < 0x80)
			out.push_back (static_cast<char> (c));
		else if (c < 0x800)
		{
			out.push_back (static_cast<char> (0xC0 | (c >> 6)));
			out.push_back (static_cast<char> (0x80 | (c & 0x3F)));
		}
		else
		{
			out.push_back (static_cast<char> (0xE0 | (c >> 12)));
			out.push_back (static_cast<char> (0x80 | ((c >> 6) & 0x3F)));
			out.push_back (static_cast<char> (0x80 | (c & 0x3F)));
		}
	}
	return out;
}

} // namespace

ParameterChangeListener::ParameterChangeListener (Steinberg::Vst::EditController* controller,
                                                  Steinberg::Vst::ParamID id)
: m_pController (controller), m_id (id)
{}

void ParameterChangeListener::configure (CControl* control)
{
	if (!getParameter ())
		return;
	auto steps = getParameter ()->getInfo ().stepCount;
	if (auto* menu = dynamic_cast<COptionMenu*> (control); menu && steps > 0)
	{
		// Entries come from the parameter's list when the description gives none.
		if (menu->getNbEntries () == 0)
		{
			// A stepCount of N means N+1 values, so i runs up to N inclusive: a parameter with 3
			// steps gives 4 entries and a menu range of 0 to 3.
			for (Steinberg::int32 i = 0; i <= steps; ++i)
			{
				Steinberg::Vst::String128 text {};
				getParameter ()->toString (getParameter ()->toNormalized (i), text);
				menu->addEntry (toUtf8 (text));
			}
		}
		menu->setMin (0);
		menu->setMax (static_cast<float> (steps));
	}
}

void ParameterChangeListener::addControl (CControl* control)
{
	if (containsControl (control))
		return;
	m_controls.push_back (control);
	// Runs before the first value is shown, so option menus already have their entries and their
	// 0..N range when that value is set.
	configure (control);
	if (m_pController)
	{
		Steinberg::Vst::ParamValue v = m_pController->getParamNormalized (m_id);
		if (getParameter ())
			updateControlValue (v);
		m_lastValue = v;
	}
}

void ParameterChangeListener::removeControl (CControl* control)
{
	m_controls.erase (std::remove (m_controls.begin (), m_controls.end (), control),
	                  m_controls.end ());
}

bool ParameterChangeListener::containsControl (CControl* control) const
{
	return std::find (m_controls.begin (), m_controls.end (), control) != m_controls.end ();
}

void ParameterChangeListener::beginEdit ()
{
	// Only the outermost of nested beginEdit calls opens a gesture in the controller.
	if (m_editing++ == 0 && m_pController)
		m_pController->beginEdit (m_id);
}

void ParameterChangeListener::endEdit ()
{
	if (m_editing == 0)
		return;
	if (--m_editing == 0 && m_pController)
		m_pController->endEdit (m_id);
}

Steinberg::Vst::ParamValue ParameterChangeListener::normalizedValueOf (CControl* control) const
{
	// A stepped option menu holds the plain index, for example entry 2 of a 4-step parameter, and
	// toNormalized turns it into the normalized value; other controls already hold a normalized
	// value.
	if (getParameter () && getParameter ()->getInfo ().stepCount > 0 &&
	    dynamic_cast<COptionMenu*> (control))
		return getParameter ()->toNormalized (control->getValue ());
	return control->getValueNormalized ();
}

void ParameterChangeListener::performEdit (Steinberg::Vst::ParamValue normalized)
{
	if (!m_pController)
		return;
	// When no gesture is open, the edit gets its own begin/end pair so the host still sees a
	// complete gesture.
	bool gesture = m_editing == 0;
	if (gesture)
		m_pController->beginEdit (m_id);
	m_pController->setParamNormalized (m_id, normalized);
	m_pController->performEdit (m_id, normalized);
	if (gesture)
		m_pController->endEdit (m_id);
	// The value is read back from the controller rather than taken from the argument, so the
	// controls show what the controller stored.
	m_lastValue = m_pController->getParamNormalized (m_id);
	updateControlValue (m_lastValue);
}

void ParameterChangeListener::update (bool force)
{
	if (!m_pController || !getParameter ())
		return;
	Steinberg::Vst::ParamValue v = m_pController->getParamNormalized (m_id);
	if (!force && v == m_lastValue)
		return;
	m_lastValue = v;
	updateControlValue (v);
}

void ParameterChangeListener::updateControlValue (Steinberg::Vst::ParamValue normalized)
{
	for (CControl* control : m_controls)
	{
		float old = control->getValue ();
		if (getParameter () && getParameter ()->getInfo ().stepCount > 0 &&
		    dynamic_cast<COptionMenu*> (control))
			control->setValue (static_cast<float> (getParameter ()->toPlain (normalized)));
		else if (auto* label = dynamic_cast<CTextLabel*> (control))
		{
			Steinberg::Vst::String128 text {};
			if (m_pController)
				m_pController->getParamStringByValue (m_id, normalized, text);
			control->setValueNormalized (static_cast<float> (normalized));
			// A text edit the user is typing in keeps its text; only its value is updated.
			if (auto* edit = dynamic_cast<CTextEdit*> (control); !edit || !edit->isEditing ())
				label->setText (toUtf8 (text));
		}
		else
			control->setValueNormalized (static_cast<float> (normalized));
		if (control->getValue () != old)
			control->invalid ();
	}
}

} // namespace VSTGUI
