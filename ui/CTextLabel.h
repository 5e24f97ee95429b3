#pragma once

#include "ui/CParamDisplay.h"

namespace VSTGUI {

// A display of a fixed or bound text.
class CTextLabel : public CParamDisplay
{
public:
	CTextLabel (const CRect& size, const std::string& text = "", SharedBitmap background = nullptr,
	            int32_t style = 0);

	virtual void setText (const std::string& text);
	const std::string& getText () const { return m_text; }
	CView* newCopy () const override;

protected:
	std::string getDisplayText () const override { return m_text; }
	// Copies everything a label shows from another label.
	void copyFrom (const CTextLabel& other);

	std::string m_text;
};

} // namespace VSTGUI
