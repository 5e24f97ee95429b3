#pragma once

#include "ui/CTextLabel.h"

#include <string>

namespace Ferrowind::Editor {

// A label that shows its units after the value text ("12.00 dB").
class CTextLabelEx : public VSTGUI::CTextLabel
{
public:
	CTextLabelEx (const VSTGUI::CRect& size, const std::string& text = "",
	              VSTGUI::SharedBitmap background = nullptr, int32_t style = 0);
	~CTextLabelEx () override;

	void setUnits (const std::string& units);
	const std::string& getUnits () const { return m_strUnits; }
	void setText (const std::string& text) override;
	VSTGUI::CView* newCopy () const override;

	std::string m_strUnits;
};

} // namespace Ferrowind::Editor
