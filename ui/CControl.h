#pragma once

#include "ui/CView.h"

#include <cstdint>

namespace VSTGUI {

class IControlListener;

// A view with a value in [min, max], a tag and a listener.
class CControl : public CView
{
public:
	CControl (const CRect& size, IControlListener* listener = nullptr, int32_t tag = -1,
	          SharedBitmap background = nullptr);

	virtual void setValue (float value) { m_value = value; }
	float getValue () const { return m_value; }
	void setValueNormalized (float v);
	float getValueNormalized () const;
	void setMin (float v) { m_vmin = v; }
	float getMin () const { return m_vmin; }
	void setMax (float v) { m_vmax = v; }
	float getMax () const { return m_vmax; }
	float getRange () const { return m_vmax - m_vmin; }
	void setDefaultValue (float v) { m_defaultValue = v; }
	float getDefaultValue () const { return m_defaultValue; }
	void setWheelInc (float v) { m_wheelInc = v; }
	float getWheelInc () const { return m_wheelInc; }
	void setOldValue (float v) { m_oldValue = v; }
	float getOldValue () const { return m_oldValue; }
	void setBackOffset (const CPoint& p) { m_backOffset = p; }
	const CPoint& getBackOffset () const { return m_backOffset; }

	void setTag (int32_t tag) { m_tag = tag; }
	int32_t getTag () const { return m_tag; }
	void setListener (IControlListener* l) { m_pListener = l; }
	IControlListener* getListener () const { return m_pListener; }

	// Tells the listener about a new value.
	virtual void valueChanged ();
	virtual void beginEdit ();
	virtual void endEdit ();
	bool isEditing () const { return m_editing > 0; }
	// Clamps the value into its range.
	void bounceValue ();
	// Sets and clamps a value from the user; a change is reported and redrawn. A wheel step is
	// an edit of its own (`wholeEdit`); a drag is already inside one.
	void applyUserValue (float value, bool wholeEdit);
	// Ctrl-click and double-click restore the default value; true when they did.
	bool checkDefaultValue (const CButtonState& buttons);

	void setDirty (bool dirty = true) override;
	bool isDirty () const override { return CView::isDirty () || m_value != m_lastDrawnValue; }

protected:
	IControlListener* m_pListener;
	int32_t m_tag;
	float m_value {0};
	float m_vmin {0};
	float m_vmax {1};
	float m_defaultValue {0.5f};
	float m_wheelInc {0.1f};
	float m_oldValue {1};
	float m_lastDrawnValue {-1e30f};
	CPoint m_backOffset;
	int m_editing {0};
};

} // namespace VSTGUI
