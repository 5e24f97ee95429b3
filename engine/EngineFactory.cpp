/*
 * Creates the plug-in's engine as a CDozizOvivEraZiza, which the caller owns and deletes through
 * CPlugIn*.
 */
#include "engine/EngineFactory.h"

#include "engine/CDozizOvivEraZiza.h"

namespace Ferrowind::Engine {

CPlugIn* createPlugIn () { return new CDozizOvivEraZiza (); }

} // namespace Ferrowind::Engine
