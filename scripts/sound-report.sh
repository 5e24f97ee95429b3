#!/usr/bin/env bash
# The sound figures (aliasing at 44.1, 48 and 96 kHz, latency reported and measured, switch
# transients, sweep sidebands, automation, tone against "as specified", the same sound at every
# rate) of both qualities of the built module beside guitarix's amplifier and cabinet (Debian's
# guitarix-lv2), as a Markdown table for the README's "How it sounds". Installs guitarix and lilv
# if missing; a few minutes of CPU.
# Usage: scripts/sound-report.sh [build folder, default build] [--no-peer]
set -euo pipefail
cd "$(dirname "$0")/.."
build=build
if [ $# -gt 0 ] && [ "${1#-}" = "$1" ]; then
  build=$1
  shift
fi

# The peer and the LV2 host library.
bash scripts/setup.sh guitarix-lv2 liblilv-dev lv2-dev

if [ -f "$build/CMakeCache.txt" ]; then
  cmake "$build" >/dev/null
else
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_FLAGS_RELEASE="-O2 -g1" -DCMAKE_C_FLAGS_RELEASE="-O2" >/dev/null
fi
cmake --build "$build" --target ferrowind-sound-report -j 2
"$build/bench/sound/ferrowind-sound-report" "$@"
