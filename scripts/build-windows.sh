#!/usr/bin/env bash
# Cross-builds the Windows module, ferrowind-render.exe and the Windows test programs into
# build-win/ with Debian's MinGW-w64. The cabinet-bank generator runs on this machine: it is
# taken from the Linux build in build/ when there is one, else built natively on its own.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh --windows

jobs=$(nproc)
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

if [ -f build/build.ninja ]; then
  cmake --build build --target ferrowind-cabgen
  cabgen=$PWD/build/tools/cabgen/ferrowind-cabgen
else
  cmake -S tools/cabgen -B build-win-native -G Ninja -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" >/dev/null
  cmake --build build-win-native
  cabgen=$PWD/build-win-native/ferrowind-cabgen
fi

toolchain=()
[ -f build-win/CMakeCache.txt ] || toolchain=(-DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake)
cmake -S . -B build-win -G Ninja "${toolchain[@]}" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2" -DCMAKE_C_FLAGS_RELEASE="-O2" \
  -DFERROWIND_WERROR=ON -DFERROWIND_CABGEN="$cabgen" "${launcher[@]}" >/dev/null
cmake --build build-win -j "$jobs"

dll=build-win/FerrowindV0030.vst3/Contents/x86_64-win/FerrowindV0030.vst3
echo "build-windows: $dll ($(stat -c %s "$dll") bytes)"
