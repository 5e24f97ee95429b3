/*
 * Declares the bitmap slider. Style bits choose the orientation and which end holds the minimum,
 * and the mode chooses how a click reacts. Private fields keep the drag state between mouse calls,
 * and the value-to-position mapping sits in the private helpers.
 */
#pragma once

#include "ui/CControl.h"

namespace VSTGUI {

// A slider: a track bitmap and a handle bitmap moving along it.
class CSlider : public CControl
{
public:
	// Only kVertical and kTop (when vertical) or kRight (when horizontal) are tested. Any style
	// without kVertical is horizontal, and kHorizontal, kLeft and kBottom change nothing by
	// themselves.
	enum Style : int32_t
	{
		kHorizontal = 1 << 0,
		kVertical = 1 << 1,
		kLeft = 1 << 2,
		kRight = 1 << 3,
		kTop = 1 << 4,
		kBottom = 1 << 5,
	};
	// Touch mode drags only from the handle, relative touch mode moves by pointer distance from
	// the press point, and free-click mode jumps the handle to the pointer.
	enum Mode : int32_t
	{
		kTouchMode = 0,
		kRelativeTouchMode,
		kFreeClickMode,
	};

	// The default style is vertical with value 0 at the bottom.
	CSlider (const CRect& size, IControlListener* listener, int32_t tag, SharedBitmap handle,
	         SharedBitmap background, int32_t style = kVertical | kBottom);

	void setHandle (SharedBitmap handle) { m_pHandle = std::move (handle); }
	CBitmap* getHandle () const { return m_pHandle.get (); }
	void setOffsetHandle (const CPoint& p) { m_offsetHandle = p; }
	void setOffset (const CPoint& p) { m_offset = p; }
	void setStyle (int32_t style) { m_style = style; }
	int32_t getStyle () const { return m_style; }
	void setMode (int32_t mode) { m_mode = mode; }
	int32_t getMode () const { return m_mode; }
	// The divisor applied to relative drags while Shift is held.
	void setZoomFactor (float f) { m_zoomFactor = f; }
	void setDrawTransparentHandle (bool b) { m_bTransparentHandle = b; }

	// Handle rectangle for the current value, in parent coordinates.
	CRect getHandleRect () const;

	void draw (CDrawContext* context) override;
	CMouseEventResult onMouseDown (CPoint& where, const CButtonState& buttons) override;
	CMouseEventResult onMouseMoved (CPoint& where, const CButtonState& buttons) override;
	CMouseEventResult onMouseUp (CPoint& where, const CButtonState& buttons) override;
	bool onWheel (const CPoint& where, float distance, const CButtonState& buttons) override;

private:
	bool isVertical () const { return (m_style & kVertical) != 0; }
	// Top or left end of the handle travel, value 0 at the far end unless reversed.
	bool isReversed () const
	{
		return isVertical () ? (m_style & kTop) != 0 : (m_style & kRight) != 0;
	}
	CCoord handleLength () const;
	CCoord travel () const;
	float valueAt (const CPoint& where) const;

	SharedBitmap m_pHandle;
	// Inset of the handle's track from the view's left and top edges; the track is also shortened
	// at the far end by the same amount.
	CPoint m_offsetHandle;
	// Offset into the background bitmap where drawing starts.
	CPoint m_offset;
	int32_t m_style;
	int32_t m_mode {kFreeClickMode};
	float m_zoomFactor {10};
	bool m_bTransparentHandle {true};
	// Pointer position and value at mouse down, which relative drags measure against.
	CPoint m_firstPoint;
	float m_entryValue {0};
	// Distance along the track from the handle's start to the point being dragged.
	CCoord m_grabOffset {0};
};

} // namespace VSTGUI
