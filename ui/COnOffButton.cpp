/*
 * Implements a toggle. Each left press flips the value between min and max inside one edit, and
 * draw shows the bitmap's lower half while the value equals max.
 */
#include "ui/COnOffButton.h"

#include "ui/CDrawContext.h"

namespace VSTGUI {

COnOffButton::COnOffButton (const CRect& size, IControlListener* listener, int32_t tag,
                            SharedBitmap background)
: CControl (size, listener, tag, std::move (background))
{
	m_defaultValue = 0;
}

void COnOffButton::draw (CDrawContext* context)
{
	if (m_pBackground)
	{
		CCoord off = (m_value == m_vmax) ? m_pBackground->getHeight () / 2 : 0;
		context->drawBitmap (*m_pBackground, m_size, CPoint (0, off));
	}
	setDirty (false);
}

CMouseEventResult COnOffButton::onMouseDown (CPoint&, const CButtonState& buttons)
{
	if (!buttons.isLeftButton ())
		return kMouseEventNotHandled;
	beginEdit ();
	// Any value other than exactly max, such as 0.5, switches to max.
	setValue (m_value == m_vmax ? m_vmin : m_vmax);
	valueChanged ();
	endEdit ();
	invalid ();
	// The toggle happens on press, so no move or release events are requested.
	return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

} // namespace VSTGUI
