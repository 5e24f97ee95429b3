# Cross build for 64-bit Windows with Debian's MinGW-w64 (POSIX threads variant: the C++
# thread library the tests and the renderer use needs it with this compiler version).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(FERROWIND_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${FERROWIND_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${FERROWIND_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${FERROWIND_MINGW_PREFIX}-windres)
set(CMAKE_AR ${FERROWIND_MINGW_PREFIX}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${FERROWIND_MINGW_PREFIX}-ranlib CACHE FILEPATH "")

set(CMAKE_FIND_ROOT_PATH /usr/${FERROWIND_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Everything linked in statically (libgcc, libstdc++, winpthread): the module and the tools
# need no MinGW runtime beside them, only system DLLs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")

# Tests, and tools run during the build, run under wine in a prefix of the build tree's own.
find_program(FERROWIND_WINE wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
if(FERROWIND_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR env WINEPREFIX=${CMAKE_BINARY_DIR}/wine-prefix WINEDEBUG=-all
      ${FERROWIND_WINE})
endif()
