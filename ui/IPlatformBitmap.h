#pragma once

#include "ui/CPoint.h"

namespace VSTGUI {

// Pixel data of one decoded image, owned by the platform back end.
class IPlatformBitmap
{
public:
	virtual ~IPlatformBitmap () = default;
	virtual CPoint getSize () const = 0;
};

} // namespace VSTGUI
