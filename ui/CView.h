/*
 * Declares the base class of all views. It holds the view's rectangle in parent coordinates, its
 * bitmaps and its flags, plus the parent and frame links set by attached. Subclasses override the
 * virtual draw, mouse, key and focus hooks, and the base versions draw the background or report
 * the event as unhandled. Copying is disabled, and newCopy is the only way to duplicate a view.
 */
#pragma once

#include "ui/CBitmap.h"
#include "ui/CButtonState.h"
#include "ui/CRect.h"

#include <cstdint>

namespace VSTGUI {

class CDrawContext;
class CFrame;
class CViewContainer;

// Base of every view. A view's rectangle is in its parent's coordinates.
class CView
{
public:
	explicit CView (const CRect& size);
	virtual ~CView ();
	// Views hold non-owning links to their parent and frame, so plain copying is disabled and
	// duplication goes through newCopy.
	CView (const CView&) = delete;
	CView& operator= (const CView&) = delete;

	virtual void draw (CDrawContext* context);
	// updateRect is in the parent's coordinates.
	virtual void drawRect (CDrawContext* context, const CRect& updateRect);

	// The default handlers return kMouseEventNotImplemented.
	virtual CMouseEventResult onMouseDown (CPoint& where, const CButtonState& buttons);
	virtual CMouseEventResult onMouseUp (CPoint& where, const CButtonState& buttons);
	virtual CMouseEventResult onMouseMoved (CPoint& where, const CButtonState& buttons);
	virtual bool onWheel (const CPoint& where, float distance, const CButtonState& buttons);
	// Keys the host forwards while this view has the focus; true when used.
	virtual bool onKeyDown (char16_t character, int16_t virtualKey) { return false; }
	// Called when the view loses the frame's focus.
	virtual void looseFocus () {}

	virtual void setViewSize (const CRect& rect, bool invalidate = true);
	const CRect& getViewSize () const { return m_size; }
	CCoord getWidth () const { return m_size.getWidth (); }
	CCoord getHeight () const { return m_size.getHeight (); }
	// where is in the parent's coordinates, the same space as m_size.
	virtual bool hitTest (const CPoint& where) const { return m_size.pointInside (where); }

	void setMouseEnabled (bool enabled) { m_bMouseEnabled = enabled; }
	bool getMouseEnabled () const { return m_bMouseEnabled; }
	void setTransparency (bool transparent) { m_bTransparent = transparent; }
	bool getTransparency () const { return m_bTransparent; }
	void setVisible (bool visible) { m_bVisible = visible; }
	bool isVisible () const { return m_bVisible; }

	virtual void setBackground (SharedBitmap bitmap) { m_pBackground = std::move (bitmap); }
	CBitmap* getDrawBackground () const { return m_pBackground.get (); }
	const SharedBitmap& getBackground () const { return m_pBackground; }
	void setDisabledBackground (SharedBitmap bitmap) { m_pDisabledBackground = std::move (bitmap); }
	CBitmap* getDisabledBackground () const { return m_pDisabledBackground.get (); }

	// Set when the view's content changes and cleared by draw.
	virtual void setDirty (bool dirty = true) { m_bDirty = dirty; }
	virtual bool isDirty () const { return m_bDirty; }
	// Asks the frame to redraw this view.
	virtual void invalid ();
	void invalidRect (const CRect& rect);

	CViewContainer* getParentView () const { return m_pParent; }
	CFrame* getFrame () const { return m_pFrame; }
	virtual void attached (CViewContainer* parent, CFrame* frame);
	virtual void removed ();

	// Converts a point in this view's parent coordinates to frame coordinates and back.
	CPoint localToFrame (CPoint p) const;
	CPoint frameToLocal (CPoint p) const;

	// Returns null unless a subclass supports copying. A returned copy is allocated with new.
	virtual CView* newCopy () const { return nullptr; }

protected:
	CRect m_size;
	// Set by attached and cleared by removed. While it is null, invalidRect does nothing.
	CViewContainer* m_pParent {nullptr};
	CFrame* m_pFrame {nullptr};
	SharedBitmap m_pBackground;
	SharedBitmap m_pDisabledBackground;
	bool m_bMouseEnabled {true};
	bool m_bTransparent {false};
	// Stored only here and read through isVisible.
	bool m_bVisible {true};
	bool m_bDirty {false};
};

} // namespace VSTGUI
