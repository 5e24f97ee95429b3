/*
 * Holds an axis-aligned rectangle as four edges, with width and height derived as right - left and
 * bottom - top. Mutating methods return the rectangle itself so calls can be chained. Containment
 * is half-open: a point on the right or bottom edge is outside.
 */
#pragma once

#include "ui/CPoint.h"

#include <algorithm>

namespace VSTGUI {

struct CRect
{
	CCoord left {0};
	CCoord top {0};
	CCoord right {0};
	CCoord bottom {0};

	CRect () = default;
	// The edges are stored as given, with no reordering, so passing right < left yields a
	// rectangle that counts as empty.
	CRect (CCoord l, CCoord t, CCoord r, CCoord b) : left (l), top (t), right (r), bottom (b) {}
	CRect (const CPoint& origin, const CPoint& size)
	: left (origin.x), top (origin.y), right (origin.x + size.x), bottom (origin.y + size.y)
	{}

	CCoord getWidth () const { return right - left; }
	CCoord getHeight () const { return bottom - top; }
	CPoint getTopLeft () const { return {left, top}; }
	CPoint getSize () const { return {getWidth (), getHeight ()}; }
	CPoint getCenter () const { return {left + getWidth () / 2, top + getHeight () / 2}; }

	CRect& setWidth (CCoord w)
	{
		right = left + w;
		return *this;
	}
	CRect& setHeight (CCoord h)
	{
		bottom = top + h;
		return *this;
	}
	CRect& offset (CCoord dx, CCoord dy)
	{
		left += dx;
		right += dx;
		top += dy;
		bottom += dy;
		return *this;
	}
	// Moves the top-left corner to (x, y) and keeps the size.
	CRect& moveTo (CCoord x, CCoord y) { return offset (x - left, y - top); }
	CRect& inset (CCoord dx, CCoord dy)
	{
		left += dx;
		right -= dx;
		top += dy;
		bottom -= dy;
		return *this;
	}

	// A zero or negative width or height counts as empty.
	bool isEmpty () const { return right <= left || bottom <= top; }
	bool pointInside (const CPoint& p) const
	{
		return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
	}
	bool rectOverlap (const CRect& r) const
	{
		// Rectangles that only share an edge do not overlap.
		return r.left < right && r.right > left && r.top < bottom && r.bottom > top;
	}
	// Intersection; an empty result has zero size.
	CRect& bound (const CRect& r)
	{
		left = std::max (left, r.left);
		top = std::max (top, r.top);
		// Clamping to the new left and top keeps the size at zero instead of negative: (0,0,10,10)
		// bound to (20,20,30,30) becomes (20,20,20,20).
		right = std::max (left, std::min (right, r.right));
		bottom = std::max (top, std::min (bottom, r.bottom));
		return *this;
	}
	CRect& unite (const CRect& r)
	{
		// An empty rectangle contributes nothing to a union, so uniting into an empty one just
		// copies the other.
		if (isEmpty ())
			return *this = r;
		if (r.isEmpty ())
			return *this;
		left = std::min (left, r.left);
		top = std::min (top, r.top);
		right = std::max (right, r.right);
		bottom = std::max (bottom, r.bottom);
		return *this;
	}
	bool operator== (const CRect& o) const
	{
		return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
	}
};

} // namespace VSTGUI
