#!/usr/bin/env bash
# Makes the Windows installer with makensis from the cross build in build-win/ and the factory
# presets of the Linux build in build/.
#   make-installer.sh IDENTITY OUTFILE
# IDENTITY is the cross build's build-win/installer/identity.nsh (VERSION, VENDOR, CLASS_NAME,
# URL); the installed bundle and DLL are named after its CLASS_NAME.
set -euo pipefail
cd "$(dirname "$0")/../.."
identity=$(realpath "$1")
outfile=$(realpath -m "$2")

class_name=$(sed -n 's/^!define CLASS_NAME "\(.*\)"$/\1/p' "$identity")
built=$(find build-win -maxdepth 1 -name '*.vst3' -type d | head -n 1)
dll=$(find "$built/Contents/x86_64-win" -name '*.vst3' -type f | head -n 1)
[ -n "$class_name" ] && [ -f "$dll" ] || { echo "make-installer: no cross build in build-win/" >&2; exit 1; }
[ -d build/presets ] || { echo "make-installer: no presets in build/presets" >&2; exit 1; }

# Lists of the bundle's and the presets' files, so that the uninstaller removes exactly what
# was installed.
lists=$(mktemp -d)
trap 'rm -rf "$lists"' EXIT
: >"$lists/install.nsh"
: >"$lists/uninstall.nsh"
nsis_folder() { # SOURCE TARGET: install every file of SOURCE under TARGET, and remove it again
  local source=$1 target=$2 dir rel out file
  while IFS= read -r dir; do
    rel=${dir#.}
    rel=${rel#/}
    out=$target${rel:+\\${rel//\//\\}}
    echo "  SetOutPath \"$out\"" >>"$lists/install.nsh"
    while IFS= read -r file; do
      echo "  File \"$source/${rel:+$rel/}$file\"" >>"$lists/install.nsh"
      echo "  Delete \"$out\\$file\"" >>"$lists/uninstall.nsh"
    done < <(find "$source/$rel" -maxdepth 1 -type f -printf '%f\n' | sort)
  done < <(cd "$source" && find . -type d | sort)
  while IFS= read -r dir; do
    rel=${dir#.}
    rel=${rel#/}
    echo "  RMDir \"$target${rel:+\\${rel//\//\\}}\"" >>"$lists/uninstall.nsh"
  done < <(cd "$source" && find . -depth -type d)
}
nsis_folder "$PWD/$built" "\${VST3_DIR}\\$class_name.vst3"
nsis_folder "$PWD/build/presets" "\${PRESETS_DIR}"

makensis -V2 -DIDENTITY="$identity" -DOUTFILE="$outfile" -DSOURCE="$PWD" \
  -DPROGRAM="$PWD/build-win/tools/render/ferrowind-render.exe" -DVST2_DLL="$PWD/$dll" \
  -DFILES_INSTALL="$lists/install.nsh" -DFILES_UNINSTALL="$lists/uninstall.nsh" \
  packaging/windows/ferrowind.nsi
