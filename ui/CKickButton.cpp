/*
 * Implements a momentary button. A left press starts an edit and sets the value to max while the
 * pointer stays inside the view, and to min while it is outside. Release reports the final state,
 * returns to min and ends the edit. Drawing picks the lower bitmap image while pressed.
 */
#include "ui/CKickButton.h"

#include "ui/CDrawContext.h"

namespace VSTGUI {

CKickButton::CKickButton (const CRect& size, IControlListener* listener, int32_t tag,
                          SharedBitmap background, const CPoint& offset)
: CControl (size, listener, tag, std::move (background)), m_heightOfOneImage (size.getHeight ())
{
	m_backOffset = offset;
	m_defaultValue = 0;
}

void CKickButton::draw (CDrawContext* context)
{
	if (m_pBackground)
	{
		CPoint where = m_backOffset;
		// The pressed image lies one image height below the offset.
		if (m_value == m_vmax)
			where.y += m_heightOfOneImage;
		context->drawBitmap (*m_pBackground, m_size, where);
	}
	setDirty (false);
}

CMouseEventResult CKickButton::onMouseDown (CPoint& where, const CButtonState& buttons)
{
	if (!buttons.isLeftButton ())
		return kMouseEventNotHandled;
	m_fEntryState = m_value;
	beginEdit ();
	// The press reuses the move handler to set the pressed state at once.
	return onMouseMoved (where, buttons);
}

CMouseEventResult CKickButton::onMouseMoved (CPoint& where, const CButtonState& buttons)
{
	if (!isEditing ())
		return kMouseEventNotHandled;
	if (buttons.isLeftButton ())
	{
		float v = hitTest (where) ? m_vmax : m_vmin;
		if (v != m_value)
		{
			setValue (v);
			invalid ();
		}
	}
	return kMouseEventHandled;
}

CMouseEventResult CKickButton::onMouseUp (CPoint&, const CButtonState&)
{
	if (!isEditing ())
		return kMouseEventNotHandled;
	// Released inside, the listener sees max and then min; released outside, only min.
	if (m_value == m_vmax)
		valueChanged ();
	setValue (m_vmin);
	valueChanged ();
	invalid ();
	endEdit ();
	return kMouseEventHandled;
}

} // namespace VSTGUI
