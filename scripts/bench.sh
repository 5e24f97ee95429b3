#!/usr/bin/env bash
# Benchmarks that CI does not run. Today the peer benchmark: our plug-in in both qualities timed
# beside guitarix's amplifier chains and a 1,024-tap convolver, all on the same signal, at blocks
# 16 to 256, with the single blocks' CPU, the heap of an instance and our single blocks around
# preset, model and arrangement changes (bench/peers/README.md).
# Installs the peers and lilv if missing, builds the bench and runs it: about 10 CPU minutes.
# Usage: scripts/bench.sh [build folder, default build] [ferrowind-peer-bench options]
#   e.g. scripts/bench.sh --rounds 5 --blocks 64 --change-rounds 0
set -euo pipefail
cd "$(dirname "$0")/.."
build=build
if [ $# -gt 0 ] && [ "${1#-}" = "$1" ]; then
  build=$1
  shift
fi

# The peers and the LV2 host library.
bash scripts/setup.sh guitarix-lv2 x42-plugins liblilv-dev lv2-dev

# An existing build folder keeps its flags; configured again so that lilv, if only just
# installed, is found. A new one gets the flags scripts/test.sh builds with.
if [ -f "$build/CMakeCache.txt" ]; then
  cmake "$build" >/dev/null
else
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_FLAGS_RELEASE="-O2 -g1" -DCMAKE_C_FLAGS_RELEASE="-O2" >/dev/null
fi
cmake --build "$build" --target ferrowind-peer-bench -j 2
echo "== peer benchmark"
"$build/bench/peers/ferrowind-peer-bench" "$@"
