#!/usr/bin/env bash
# The Windows build under wine: cross-builds (scripts/build-windows.sh), then runs the unit
# tests, the conformance suite and the Windows-only checks (exports, resources, the editor in
# a Win32 window) on one virtual display, renders the demo with ferrowind-render.exe,
# comparing it with the Linux render of the same input and preset, and runs the installer in a
# fresh prefix. Needs the Linux build in build/ (scripts/test.sh makes it first).
set -euo pipefail
cd "$(dirname "$0")/.."

# The difference between the two renders, relative to the Linux one: the libm of each
# platform rounds differently in the last place.
limit_db=-120

bash scripts/build-windows.sh
start=$(date +%s)

wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
export WINEPREFIX=$PWD/build-win/wine-prefix WINEDEBUG=-all WINEDLLOVERRIDES="winemenubuilder.exe=d"

xvfb_pid=
cleanup() {
  # The wine server's own command stops it and every wine process of the prefix.
  "$wineserver" -k 2>/dev/null || true
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
}
trap cleanup EXIT

# One virtual display for every wine program: the prefix's desktop process is started by the
# first one and serves the windows of all later ones.
exec 3> build-win/xvfb-display
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 100); do [ -s build-win/xvfb-display ] && break; sleep 0.1; done
export DISPLAY=:$(cat build-win/xvfb-display)

# Kept alive across the programs (after one the build may have left has gone); its helper
# processes must not hold our output open.
"$wineserver" -w
"$wineserver" -p >/dev/null 2>&1
"$wine" wineboot -u >/dev/null 2>&1

echo "== Windows tests under wine"
(cd build-win && ctest --output-on-failure -j "$(nproc)")

echo "== the demo through ferrowind-render.exe against the Linux render"
out=build-win/render-compare
mkdir -p "$out"
for job in "guitar-di.wav:KX Left Guitar J"; do
  input=build/demo/${job%%:*}
  preset=${job#*:}
  name=$(basename "$input" .wav)
  build/tools/render/ferrowind-render --quiet --preset "$preset" --format float \
    --plugin build/FerrowindV0030.vst3 "$input" "$out/$name-linux.wav"
  "$wine" build-win/tools/render/ferrowind-render.exe --quiet --preset "$preset" --format float \
    --plugin build-win/FerrowindV0030.vst3 "$input" "$out/$name-windows.wav"
  "$wine" build-win/tests/windows/render_compare.exe "$out/$name-linux.wav" "$out/$name-windows.wav" "$limit_db"
done

echo "== ferrowind-render.exe into folders given with backslashes"
rm -rf "$out/sub"
"$wine" build-win/tools/render/ferrowind-render.exe --quiet --preset "KX Left Guitar J" \
  --plugin build-win/FerrowindV0030.vst3 --out-dir 'build-win\render-compare\sub' \
  --save-state 'build-win\render-compare\sub\state.bin' build/demo/guitar-di.wav
"$wine" build-win/tools/render/ferrowind-render.exe --quiet \
  --plugin build-win/FerrowindV0030.vst3 --dump-state 'build-win\render-compare\sub\dump.bin'
for f in guitar-di.wav state.bin dump.bin; do
  [ -s "$out/sub/$f" ] || { echo "missing $out/sub/$f"; exit 1; }
done

echo "== the installer in a fresh wine prefix"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build-win/CMakeCache.txt)
bash tests/windows/installer-test.sh "build-win/Ferrowind-$version-win64-setup.exe" \
  build/tools/render/ferrowind-render build/FerrowindV0030.vst3

echo "== Windows stages took $(( $(date +%s) - start )) s after the build"
