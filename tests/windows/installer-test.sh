#!/usr/bin/env bash
# The Windows installer under wine, in a fresh prefix with a VST 2 host's folder named in the
# registry: an older version installed silently, then this one over it (nothing of the older
# one may be left), every file in its place, the installed modules loaded by the installed
# ferrowind-render.exe (the Windows tests' module loader), and a silent uninstall that leaves
# the prefix as it was before, the host's own plug-in included.
#   installer-test.sh SETUP LINUX_RENDER LINUX_BUNDLE
# Run by scripts/test-windows.sh, from the top of the tree, on its virtual display.
set -euo pipefail
setup=$(realpath "$1") linux_render=$2 linux_bundle=$3

wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
work=$(realpath -m build-win/installer-test)
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d"
c=$WINEPREFIX/drive_c
class=FerrowindV0030
older_class=FerrowindV0029
program="$c/Program Files/Kestrune/Ferrowind"
presets="$c/ProgramData/VST3 Presets/Kestrune"
vst2="$c/Hosts/VstPlugins"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Ferrowind'

fail() {
  echo "installer-test: $*" >&2
  exit 1
}
cleanup() { "$wineserver" -k 2>/dev/null || true; }
trap cleanup EXIT

rm -rf "$work"
mkdir -p "$work"

# An older version: the same files under another version and class name.
sed -e 's/^!define VERSION .*/!define VERSION "0.0.2.9"/' \
  -e "s/^!define CLASS_NAME .*/!define CLASS_NAME \"$older_class\"/" \
  build-win/installer/identity.nsh >"$work/older.nsh"
bash packaging/windows/make-installer.sh "$work/older.nsh" "$work/older-setup.exe"

"$wine" wineboot -i >/dev/null 2>&1
"$wineserver" -w
"$wine" reg add 'HKLM\Software\VST' /v VSTPluginsPath /d 'C:\Hosts\VstPlugins' /f >/dev/null 2>&1
mkdir -p "$vst2"
echo "a plug-in of the host's" >"$vst2/Other.dll"
"$wineserver" -w

# Everything but wine's own folders and temporary files.
snapshot() {
  (cd "$c" && find . -path ./windows -prune -o -path './users/*/Temp' -prune \
    -o -path './users/*/AppData/Local/Temp' -prune -o -print | sort)
}
snapshot >"$work/before.txt"

silently() {
  "$wine" "$@" >/dev/null 2>&1 || fail "$* failed"
  "$wineserver" -w
}

echo "installer-test: older version, then $(basename "$setup") over it"
silently "$work/older-setup.exe" /S
[ -f "$vst2/$older_class.dll" ] && [ -d "$c/Program Files/Common Files/VST3/$older_class.vst3" ] &&
  [ -d "$presets/$older_class" ] || fail "the older version did not install"
silently "$setup" /S

for stale in "$vst2/$older_class.dll" "$c/Program Files/Common Files/VST3/$older_class.vst3" \
  "$c/Program Files/Common Files/CLAP/$older_class.clap" "$presets/$older_class"; do
  [ ! -e "$stale" ] || fail "left from the older version: ${stale#"$c/"}"
done
wanted=(
  "Program Files/Common Files/VST3/$class.vst3/Contents/x86_64-win/$class.vst3"
  "Hosts/VstPlugins/$class.dll"
  "Hosts/VstPlugins/Other.dll"
  "Program Files/Common Files/CLAP/$class.clap"
  "Program Files/Kestrune/Ferrowind/ferrowind-render.exe"
  "Program Files/Kestrune/Ferrowind/README.md"
  "Program Files/Kestrune/Ferrowind/LICENSE.txt"
  "Program Files/Kestrune/Ferrowind/uninstall.exe"
)
for f in build/presets/*.vstpreset; do
  wanted+=("ProgramData/VST3 Presets/Kestrune/$class/$(basename "$f")")
  cmp -s "$f" "$presets/$class/$(basename "$f")" || fail "preset $(basename "$f") differs"
done
for f in "${wanted[@]}"; do
  [ -f "$c/$f" ] || fail "not installed: $f"
done
cmp -s "$c/${wanted[0]}" "$vst2/$class.dll" || fail "the VST 2 DLL is not the module"
cmp -s "$c/${wanted[0]}" "$c/Program Files/Common Files/CLAP/$class.clap" ||
  fail "the CLAP file is not the module"

registry=$("$wine" reg query "$key" 2>/dev/null | tr -d '\r')
for value in "DisplayVersion.*REG_SZ *0\.0\.3\.0" "Publisher.*REG_SZ *Kestrune" \
  "UninstallString.*uninstall\.exe" "QuietUninstallString.*/S"; do
  grep -q "$value" <<<"$registry" || fail "Apps and features entry lacks $value: $registry"
done
size=$(sed -n 's/.*EstimatedSize *REG_DWORD *0x\([0-9a-f]*\).*/\1/p' <<<"$registry")
[ -n "$size" ] && (( 16#$size > 1024 )) || fail "no size in the Apps and features entry"

# The installed tool finds the installed bundle in the common VST 3 folder by itself.
render="$program/ferrowind-render.exe"
count=$("$wine" "$render" --list-presets 2>/dev/null | tr -d '\r' | tail -n +2 | wc -l)
[ "$count" -eq 13 ] || fail "the installed VST 3 bundle lists $count presets"
"$wine" "$render" --plugin "C:\\Hosts\\VstPlugins\\$class.dll" --info 2>/dev/null | tr -d '\r' |
  grep -q "^class_name	$class\$" || fail "the installed VST 2 DLL does not load"
mkdir -p "$c/scratch"
"$wine" "$render" --state "C:\\ProgramData\\VST3 Presets\\Kestrune\\$class\\KX Left Guitar J.vstpreset" \
  --dump-state 'C:\scratch\kx.bin' >/dev/null 2>&1 || fail "the installed preset does not load"
"$linux_render" --plugin "$linux_bundle" --preset "KX Left Guitar J" --dump-state "$work/kx.bin"
cmp -s "$c/scratch/kx.bin" "$work/kx.bin" || fail "the installed preset loads another state"
rm -rf "$c/scratch"
"$wineserver" -w

echo "installer-test: silent uninstall"
silently "$program/uninstall.exe" /S
snapshot >"$work/after.txt"
diff "$work/before.txt" "$work/after.txt" >&2 || fail "the uninstall left the prefix changed (< before, > after)"
if "$wine" reg query "$key" >/dev/null 2>&1; then fail "the Apps and features entry is left"; fi
if "$wine" reg query 'HKLM\Software\Kestrune' >/dev/null 2>&1; then fail "the settings key is left"; fi

echo "installer-test: installed over an older version, loaded, uninstalled without a trace"
# The server writes the registry as it ends.
"$wineserver" -k
"$wineserver" -w
rm -rf "$work"
