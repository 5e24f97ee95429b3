/*
 * A text edit that appends its units to whatever text it is given. The units are trimmed once by
 * setUnits, setText then adds a space and the units on each call, and copies carry the units over.
 */
#include "editor/CTextEditEx.h"

namespace Ferrowind::Editor {

using namespace VSTGUI;

// Example: "dB \n" becomes "dB". Units made only of blanks become empty, which turns off the
// suffix.
std::string trimUnits (const std::string& units)
{
	auto end = units.find_last_not_of (" \t\n");
	return end == std::string::npos ? std::string () : units.substr (0, end + 1);
}

CTextEditEx::CTextEditEx (const CRect& size, IControlListener* listener, int32_t tag,
                          const std::string& text, SharedBitmap background, int32_t style)
: CTextEdit (size, listener, tag, text, std::move (background), style)
{}

CTextEditEx::~CTextEditEx () = default;

void CTextEditEx::setUnits (const std::string& units) { m_strUnits = trimUnits (units); }

// Example: "3" with units "ms" shows "3 ms"; text read back includes the units.
void CTextEditEx::setText (const std::string& text)
{
	CTextEdit::setText (text);
	if (!m_strUnits.empty ())
		CTextEdit::setText (getText () + " " + m_strUnits);
}

CView* CTextEditEx::newCopy () const
{
	// Like a label copy, a copy keeps showing the units.
	auto* copy = new CTextEditEx (m_size, m_pListener, m_tag, "", m_pBackground, m_style);
	copy->copyFrom (*this);
	copy->m_strUnits = m_strUnits;
	return copy;
}

} // namespace Ferrowind::Editor
