/*
 * Label that shows a units suffix after its text: setUnits stores the trimmed suffix, setText
 * appends it to each new text, and newCopy carries it into the copy.
 */
#include "editor/CTextLabelEx.h"

#include "editor/CTextEditEx.h"

namespace Ferrowind::Editor {

using namespace VSTGUI;

CTextLabelEx::CTextLabelEx (const CRect& size, const std::string& text, SharedBitmap background,
                            int32_t style)
: CTextLabel (size, text, std::move (background), style)
{}

CTextLabelEx::~CTextLabelEx () = default;

void CTextLabelEx::setUnits (const std::string& units) { m_strUnits = trimUnits (units); }

void CTextLabelEx::setText (const std::string& text)
{
	CTextLabel::setText (text);
	// The base text is stored first so that getText returns it here; with units "dB", "12.00"
	// becomes "12.00 dB", and with no units the text is left as given.
	if (!m_strUnits.empty ())
		CTextLabel::setText (getText () + " " + m_strUnits);
}

CView* CTextLabelEx::newCopy () const
{
	auto* copy = new CTextLabelEx (m_size, "", m_pBackground, m_style);
	copy->copyFrom (*this);
	copy->m_strUnits = m_strUnits;
	return copy;
}

} // namespace Ferrowind::Editor
