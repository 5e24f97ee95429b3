// On Windows the description and its PNGs are resources of the module itself, so the editor
// is given no folder: a bare file name is looked up among the module's resources.
#include "ui/CModuleResources.h"

namespace VSTGUI {

std::string moduleResourcesFolder () { return {}; }

} // namespace VSTGUI
