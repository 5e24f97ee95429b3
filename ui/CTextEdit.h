/*
 * Declares the editable label. The editing flag and the working copy of the text live here, and
 * the host delivers keys through onKeyDown while the view has focus.
 */
#pragma once

#include "ui/CTextLabel.h"

namespace VSTGUI {

// A label whose text the user can type over (keys arrive through the host).
class CTextEdit : public CTextLabel
{
public:
	// Codes that onKeyDown compares virtualKey against. Any other code falls through to the
	// character test.
	enum VirtualKey : int16_t
	{
		kVKeyBack = 1,
		kVKeyReturn = 2,
		kVKeyEscape = 3,
		kVKeyEnter = 4,
	};

	CTextEdit (const CRect& size, IControlListener* listener, int32_t tag,
	           const std::string& text = "", SharedBitmap background = nullptr, int32_t style = 0);

	CMouseEventResult onMouseDown (CPoint& where, const CButtonState& buttons) override;
	bool onKeyDown (char16_t character, int16_t virtualKey) override;
	void looseFocus () override;
	void draw (CDrawContext* context) override;
	CView* newCopy () const override;

	bool isEditing () const { return m_bEditing; }
	const std::string& getEditText () const { return m_editText; }

protected:
	void commit ();

	// True from the click that starts editing until commit or Escape.
	bool m_bEditing {false};
	// Working copy of the text; it reaches m_text only through commit.
	std::string m_editText;
};

} // namespace VSTGUI
