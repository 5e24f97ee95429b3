#include "engine/EngineFactory.h"

#include "engine/CDozizOvivEraZiza.h"

CPlugIn* createPlugIn () { return new CDozizOvivEraZiza (); }
