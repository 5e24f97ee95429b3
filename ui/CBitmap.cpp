/*
 * Wraps a platform bitmap and caches its size. loadPNG passes on a null result from the platform
 * loader instead of building an empty CBitmap.
 */
#include "ui/CBitmap.h"

#include "ui/CPlatform.h"
#include "ui/IPlatformBitmap.h"

namespace VSTGUI {

CBitmap::CBitmap (std::shared_ptr<IPlatformBitmap> platformBitmap)
: m_platformBitmap (std::move (platformBitmap))
{
	// Without a platform bitmap the size stays at CPoint's default.
	if (m_platformBitmap)
		m_size = m_platformBitmap->getSize ();
}

std::shared_ptr<CBitmap> CBitmap::loadPNG (const std::string& path)
{
	auto platformBitmap = CPlatform::loadPNG (path);
	if (!platformBitmap)
		return nullptr;
	return std::make_shared<CBitmap> (std::move (platformBitmap));
}

} // namespace VSTGUI
