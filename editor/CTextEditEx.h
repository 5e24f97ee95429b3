#pragma once

#include "ui/CTextEdit.h"

#include <string>

namespace Ferrowind::Editor {

// A text field that shows its units after the value text.
class CTextEditEx : public VSTGUI::CTextEdit
{
public:
	CTextEditEx (const VSTGUI::CRect& size, VSTGUI::IControlListener* listener, int32_t tag,
	             const std::string& text = "", VSTGUI::SharedBitmap background = nullptr,
	             int32_t style = 0);
	~CTextEditEx () override;

	void setUnits (const std::string& units);
	const std::string& getUnits () const { return m_strUnits; }
	void setText (const std::string& text) override;
	VSTGUI::CView* newCopy () const override;

	std::string m_strUnits;
};

// The units text without its trailing blanks, tabs and line feeds.
std::string trimUnits (const std::string& units);

} // namespace Ferrowind::Editor
