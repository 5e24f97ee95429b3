#!/usr/bin/env bash
# Renders 60 s of stereo 48 kHz through the default preset and prints the realtime factor
# (audio seconds per CPU second inside process), with decoding, encoding and set-up timed apart.
# Usage: bench/render/render-speed.sh [build folder, default build]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
cmake --build "$build" --target ferrowind_render_bench -j 2 >/dev/null
"$build/bench/render/ferrowind_render_bench" --benchmark_counters_tabular=true
