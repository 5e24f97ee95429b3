#!/usr/bin/env bash
# Cross-builds the Windows module, ferrowind-render.exe and the Windows test programs into
# build-win/ with Debian's MinGW-w64, and the installer with Debian's NSIS. The cabinet-bank
# generator and the factory presets come from the Linux build in build/ (configured when
# missing).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh --windows

jobs=$(nproc)
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

# The Linux build runs the cabinet-bank generator for the cross build and writes the factory
# presets the installer carries (the same bytes on both platforms).
if [ ! -f build/build.ninja ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -g1" \
    -DCMAKE_C_FLAGS_RELEASE="-O2" -DFERROWIND_WERROR=ON "${launcher[@]}" >/dev/null
fi
cmake --build build -j "$jobs" --target ferrowind-cabgen ferrowind_presets
cabgen=$PWD/build/tools/cabgen/ferrowind-cabgen

toolchain=()
[ -f build-win/CMakeCache.txt ] || toolchain=(-DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake)
cmake -S . -B build-win -G Ninja "${toolchain[@]}" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2" -DCMAKE_C_FLAGS_RELEASE="-O2" \
  -DFERROWIND_WERROR=ON -DFERROWIND_CABGEN="$cabgen" "${launcher[@]}" >/dev/null
cmake --build build-win -j "$jobs"

dll=build-win/FerrowindV0030.vst3/Contents/x86_64-win/FerrowindV0030.vst3
echo "build-windows: $dll ($(stat -c %s "$dll") bytes)"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build-win/CMakeCache.txt)
setup=build-win/Ferrowind-$version-win64-setup.exe
bash packaging/windows/make-installer.sh build-win/installer/identity.nsh "$setup"
echo "build-windows: $setup ($(stat -c %s "$setup") bytes)"
