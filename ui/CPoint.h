/*
 * Holds a 2D position or size in double coordinates, with offset, difference, sum and exact
 * equality. offset returns the point itself so calls can be chained.
 */
#pragma once

namespace VSTGUI {

using CCoord = double;

struct CPoint
{
	CCoord x {0};
	CCoord y {0};

	CPoint () = default;
	CPoint (CCoord x_, CCoord y_) : x (x_), y (y_) {}

	CPoint& offset (CCoord dx, CCoord dy)
	{
		x += dx;
		y += dy;
		return *this;
	}
	CPoint operator- (const CPoint& o) const { return {x - o.x, y - o.y}; }
	CPoint operator+ (const CPoint& o) const { return {x + o.x, y + o.y}; }
	bool operator== (const CPoint& o) const { return x == o.x && y == o.y; }
};

} // namespace VSTGUI
