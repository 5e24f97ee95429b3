// Module initialisation hooks. Nothing needs setting up; hosts still require them.

#define FERROWIND_EXPORT extern "C" __attribute__ ((visibility ("default")))

FERROWIND_EXPORT bool InitDll () { return true; }
FERROWIND_EXPORT bool ExitDll () { return true; }

// Linux hosts refuse a module without these.
FERROWIND_EXPORT bool ModuleEntry (void*) { return InitDll (); }
FERROWIND_EXPORT bool ModuleExit () { return ExitDll (); }
