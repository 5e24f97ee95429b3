#pragma once

#include "ui/CParamDisplay.h"

#include <string>
#include <vector>

namespace VSTGUI {

class COptionMenuOverlay;

// A button showing the chosen entry; a click opens the entry list drawn inside the frame.
class COptionMenu : public CParamDisplay
{
public:
	COptionMenu (const CRect& size, IControlListener* listener = nullptr, int32_t tag = -1,
	             SharedBitmap background = nullptr, int32_t style = 0);

	void addEntry (const std::string& title);
	void removeAllEntry ();
	int32_t getNbEntries () const { return static_cast<int32_t> (m_entries.size ()); }
	const std::string& getEntry (int32_t index) const
	{
		return m_entries[static_cast<size_t> (index)];
	}
	int32_t getCurrentIndex () const;
	// Chooses entry index as the user does: begin edit, value, end edit.
	void selectEntry (int32_t index);

	// The list overlay, when open.
	COptionMenuOverlay* getOpenOverlay () const { return m_pOverlay; }
	void overlayClosed () { m_pOverlay = nullptr; }

	CMouseEventResult onMouseDown (CPoint& where, const CButtonState& buttons) override;
	void removed () override;

protected:
	std::string getDisplayText () const override;

	std::vector<std::string> m_entries;
	COptionMenuOverlay* m_pOverlay {nullptr};
};

} // namespace VSTGUI
