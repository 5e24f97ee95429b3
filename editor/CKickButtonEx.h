/*
 * Declares a kick button whose mode chooses whether the press, the release or both are reported.
 * The mode is a public field set after construction and defaults to both.
 */
#pragma once

#include "ui/CKickButton.h"

namespace Ferrowind::Editor {

// A momentary button that reports its press, its release or both.
class CKickButtonEx : public VSTGUI::CKickButton
{
public:
	// The numeric values matter: the view factory stores the result of CCustomViewNames::kickMode
	// straight into m_nKickMode.
	enum KickMode : int32_t
	{
		kKickPressRelease = 0,
		kKickRelease = 1,
		kKickPress = 2,
	};

	CKickButtonEx (const VSTGUI::CRect& size, VSTGUI::IControlListener* listener, int32_t tag,
	               VSTGUI::SharedBitmap background,
	               const VSTGUI::CPoint& offset = VSTGUI::CPoint (0, 0));

	VSTGUI::CMouseEventResult onMouseDown (VSTGUI::CPoint& where,
	                                       const VSTGUI::CButtonState& buttons) override;
	VSTGUI::CMouseEventResult onMouseUp (VSTGUI::CPoint& where,
	                                     const VSTGUI::CButtonState& buttons) override;

	int32_t m_nKickMode {kKickPressRelease};
};

} // namespace Ferrowind::Editor
