#pragma once

#include "ui/CBitmap.h"
#include "ui/CColor.h"
#include "ui/CFontDesc.h"

#include <cstdint>
#include <string>

namespace VSTGUI {

class IControlListener;
class IController;

// What views and delegates may look up in a loaded description.
class IUIDescription
{
public:
	virtual ~IUIDescription () = default;
	// Bitmap by description name; null when unknown or not loadable.
	virtual SharedBitmap getBitmap (const std::string& name) const = 0;
	// A PNG of the resources folder by file name.
	virtual SharedBitmap getBitmapFile (const std::string& fileName) const = 0;
	virtual CFontRef getFont (const std::string& name) const = 0;
	// Named, "~ " built-in or "#rrggbb[aa]" colour; false when none.
	virtual bool getColor (const std::string& name, CColor& color) const = 0;
	// -1 when the name is not a control tag.
	virtual int32_t getTagForName (const std::string& name) const = 0;
	virtual IControlListener* getControlListener (const std::string& tagName) const = 0;
	virtual IController* getController () const = 0;
};

} // namespace VSTGUI
