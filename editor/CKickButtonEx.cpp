/*
 * A momentary button whose mode picks which edges reach the listener. A press sets the value to 1
 * and opens an edit; a release returns the value to the minimum and closes it. Press-and-release
 * mode reports both edges, 1 then the minimum.
 */
#include "editor/CKickButtonEx.h"

namespace Ferrowind::Editor {

using namespace VSTGUI;

CKickButtonEx::CKickButtonEx (const CRect& size, IControlListener* listener, int32_t tag,
                              SharedBitmap background, const CPoint& offset)
: CKickButton (size, listener, tag, std::move (background), offset)
{}

CMouseEventResult CKickButtonEx::onMouseDown (CPoint& where, const CButtonState& buttons)
{
	if (!buttons.isLeftButton ())
		return kMouseEventNotHandled;
	m_value = 1;
	m_fEntryState = 1;
	beginEdit ();
	// Release mode skips this, so the listener sees only the minimum at mouse-up.
	if (m_nKickMode == kKickPressRelease || m_nKickMode == kKickPress)
	{
		if (m_value != 0)
			valueChanged ();
		if (isDirty ())
			invalid ();
	}
	return CKickButton::onMouseMoved (where, buttons);
}

CMouseEventResult CKickButtonEx::onMouseUp (CPoint&, const CButtonState&)
{
	m_value = m_vmin;
	if (m_nKickMode == kKickPressRelease || m_nKickMode == kKickRelease)
		valueChanged ();
	if (isDirty ())
		invalid ();
	endEdit ();
	return kMouseEventHandled;
}

} // namespace Ferrowind::Editor
