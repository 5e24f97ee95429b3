#!/usr/bin/env bash
# Renders the live chain in the situations that exercise most of its code, one channel (switches,
# automation, bypass at 44.1 to 192 kHz) and two (factory presets 0, 5 and 10 at 48 and 96 kHz,
# blocks of 64), into FOLDER; with --against REF, compares each render with REF's bit for bit.
# Speed work must keep them all: render before the change, then again with --against.
# Usage: scripts/live-renders.sh [build folder, default build] FOLDER [--against REF]
set -euo pipefail
cd "$(dirname "$0")/.."
build=build
if [ $# -ge 2 ] && [ -f "$1/CMakeCache.txt" ]; then
  build=$1
  shift
fi
[ $# -ge 1 ] || { echo "usage: $0 [build] FOLDER [--against REF]" >&2; exit 2; }
out=$1
against=""
[ "${2:-}" = "--against" ] && against=${3:?--against needs a folder}

cmake --build "$build" --target ferrowind-live-renders ferrowind-render -j 2 >/dev/null
mkdir -p "$out"
bundle="$build/FerrowindV0030.vst3"
"$build/bench/sound/ferrowind-live-renders" "$bundle" "$out"
for rate in 48000 96000; do
  for preset in 0 5 10; do
    "$build/tools/render/ferrowind-render" -q --plugin "$bundle" --preset "$preset" --block 64 \
      --format float "$out/stereo-input-$rate.wav" "$out/stereo-p$preset-$rate.wav"
  done
done

[ -n "$against" ] || exit 0
# A WAV file's samples start after its "data" tag and size; what comes before may hold a time.
samples() { # file: the byte offset of the samples
  echo $(($(grep -obUaF data "$1" | head -n 1 | cut -d: -f1) + 8))
}
differ=0
count=0
for ref in "$against"/*.f32 "$against"/stereo-p*.wav; do
  new="$out/$(basename "$ref")"
  count=$((count + 1))
  if [ ! -f "$new" ]; then
    echo "missing: $(basename "$ref")"
    differ=1
  elif [[ $ref == *.wav ]]; then
    cmp -s <(tail -c +$(($(samples "$ref") + 1)) "$ref") <(tail -c +$(($(samples "$new") + 1)) "$new") ||
      { echo "differs: $(basename "$ref")"; differ=1; }
  else
    cmp -s "$ref" "$new" || { echo "differs: $(basename "$ref")"; differ=1; }
  fi
done
[ $differ = 0 ] && echo "all $count renders bit for bit as in $against"
exit $differ
