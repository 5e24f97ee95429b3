/*
 * Lets the user retype a label's text. A left click starts editing on a copy of the text and takes
 * the frame's focus, and key presses change only that copy while the caret is drawn after it.
 * Losing focus while still editing commits the copy: setText and valueChanged run between
 * beginEdit and endEdit. Escape clears the editing flag before dropping focus, so the copy is
 * thrown away.
 */
#include "ui/CTextEdit.h"

#include "ui/CFrame.h"

namespace VSTGUI {

CTextEdit::CTextEdit (const CRect& size, IControlListener* listener, int32_t tag,
                      const std::string& text, SharedBitmap background, int32_t style)
: CTextLabel (size, text, std::move (background), style)
{
	m_pListener = listener;
	m_tag = tag;
}

CMouseEventResult CTextEdit::onMouseDown (CPoint&, const CButtonState& buttons)
{
	if (!buttons.isLeftButton ())
		return kMouseEventNotHandled;
	// Editing needs a frame to take focus. A second click while editing keeps the typed text.
	if (!m_bEditing && m_pFrame)
	{
		m_bEditing = true;
		// Keys change this copy, so m_text stays intact until commit.
		m_editText = m_text;
		m_pFrame->setFocusView (this);
		invalid ();
	}
	return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

bool CTextEdit::onKeyDown (char16_t character, int16_t virtualKey)
{
	if (!m_bEditing)
		return false;
	switch (virtualKey)
	{
		case kVKeyReturn:
		case kVKeyEnter:
			if (m_pFrame)
				m_pFrame->setFocusView (nullptr); // commits through looseFocus
			return true;
		case kVKeyEscape:
			// Clearing the flag first makes the looseFocus call below skip commit, which discards
			// the edit.
			m_bEditing = false;
			if (m_pFrame)
				m_pFrame->setFocusView (nullptr);
			invalid ();
			return true;
		case kVKeyBack:
			// Backspace on empty text is still reported as handled, so the key does not go
			// elsewhere.
			if (!m_editText.empty ())
				m_editText.pop_back ();
			invalid ();
			return true;
		default: break;
	}
	// Only printable ASCII from space to tilde is typed. Other characters return false.
	if (character >= 0x20 && character < 0x7f)
	{
		m_editText.push_back (static_cast<char> (character));
		invalid ();
		return true;
	}
	return false;
}

void CTextEdit::looseFocus ()
{
	if (m_bEditing)
		commit ();
}

void CTextEdit::commit ()
{
	// Cleared before setText so that draw shows the committed text and a later looseFocus cannot
	// commit twice.
	m_bEditing = false;
	beginEdit ();
	setText (m_editText);
	valueChanged ();
	endEdit ();
	invalid ();
}

void CTextEdit::draw (CDrawContext* context)
{
	drawBack (context);
	if (m_bEditing)
	{
		// A '|' is appended as the caret at the end of the text.
		drawPlatformText (context, m_editText + "|");
	}
	else
		drawPlatformText (context, getDisplayText ());
	setDirty (false);
}

CView* CTextEdit::newCopy () const
{
	// The copy starts with empty text, and copyFrom fills in m_text. The edit state is not copied,
	// so the copy is never mid-edit.
	auto* copy = new CTextEdit (m_size, m_pListener, m_tag, "", m_pBackground, m_style);
	copy->copyFrom (*this);
	return copy;
}

} // namespace VSTGUI
