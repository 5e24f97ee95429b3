#pragma once

#include "ui/UIDescription.h"

#include <memory>
#include <string>

namespace VSTGUI {

// The element tree of an XML text (elements and their attributes), read with the system's
// XmlLite; null when the text is not well-formed XML.
std::unique_ptr<UIDescription::Node> parseXmlTree (const std::string& xml);

} // namespace VSTGUI
