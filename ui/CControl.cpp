/*
 * Implements value handling for controls. Values map to and from the 0–1 range over [min, max],
 * and user changes are clamped and reported. Begin/end edit calls nest through a counter, so the
 * listener sees only the outermost pair. setDirty records the drawn value so isDirty notices later
 * changes.
 */
#include "ui/CControl.h"

#include "ui/IControlListener.h"

namespace VSTGUI {

CControl::CControl (const CRect& size, IControlListener* listener, int32_t tag,
                    SharedBitmap background)
: CView (size), m_pListener (listener), m_tag (tag)
{
	m_pBackground = std::move (background);
}

void CControl::setValueNormalized (float v)
{
	if (v > 1.f)
		v = 1.f;
	else if (v < 0.f)
		v = 0.f;
	// With min 20 and max 100, v 0.25 gives 20 + 80 × 0.25 = 40.
	setValue (getRange () * v + m_vmin);
}

float CControl::getValueNormalized () const
{
	float range = getRange ();
	// Guards the division when min equals max.
	if (range == 0.f)
		return 0.f;
	return (m_value - m_vmin) / range;
}

void CControl::valueChanged ()
{
	if (m_pListener)
		m_pListener->valueChanged (this);
}

void CControl::beginEdit ()
{
	// Nested calls only move the counter. The listener hears begin at 0→1 and end at 1→0, and an
	// unmatched endEdit is ignored.
	if (m_editing++ == 0 && m_pListener)
		m_pListener->controlBeginEdit (this);
}

void CControl::endEdit ()
{
	if (m_editing == 0)
		return;
	if (--m_editing == 0 && m_pListener)
		m_pListener->controlEndEdit (this);
}

void CControl::bounceValue ()
{
	if (m_value > m_vmax)
		m_value = m_vmax;
	else if (m_value < m_vmin)
		m_value = m_vmin;
}

void CControl::applyUserValue (float value, bool wholeEdit)
{
	const float old = m_value;
	setValue (value);
	bounceValue ();
	// A value that clamps back to the old one, such as a wheel step past max, sends no notice and
	// no redraw.
	if (m_value == old)
		return;
	if (wholeEdit)
		beginEdit ();
	valueChanged ();
	if (wholeEdit)
		endEdit ();
	invalid ();
}

bool CControl::checkDefaultValue (const CButtonState& buttons)
{
	if (!buttons.isLeftButton () || !((buttons & kControl) || buttons.isDoubleClick ()))
		return false;
	beginEdit ();
	setValue (m_defaultValue);
	valueChanged ();
	endEdit ();
	invalid ();
	return true;
}

void CControl::setDirty (bool dirty)
{
	CView::setDirty (dirty);
	if (!dirty)
		m_lastDrawnValue = m_value;
}

} // namespace VSTGUI
