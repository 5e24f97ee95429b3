#pragma once

#include "ui/CPoint.h"

#include <memory>
#include <string>

namespace VSTGUI {

class IPlatformBitmap;

// A PNG image; shared between the views that draw it.
class CBitmap
{
public:
	explicit CBitmap (std::shared_ptr<IPlatformBitmap> platformBitmap);

	// Null when the file is missing or not a PNG.
	static std::shared_ptr<CBitmap> loadPNG (const std::string& path);

	CCoord getWidth () const { return m_size.x; }
	CCoord getHeight () const { return m_size.y; }
	IPlatformBitmap* getPlatformBitmap () const { return m_platformBitmap.get (); }

private:
	std::shared_ptr<IPlatformBitmap> m_platformBitmap;
	CPoint m_size;
};

using SharedBitmap = std::shared_ptr<CBitmap>;

} // namespace VSTGUI
