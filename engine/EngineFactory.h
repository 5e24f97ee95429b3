
namespace Ferrowind::Engine {

#pragma once

class CPlugIn;

// The one engine of this plug-in, owned by the caller (delete through CPlugIn*).
CPlugIn* createPlugIn ();

} // namespace Ferrowind::Engine
