#!/usr/bin/env bash
# Unpacks the Debian package into a scratch folder (it is never installed) and checks that
# every file is where hosts and users look for it and nothing else is there, that the control
# data names the libraries the binaries need, and that the unpacked tool loads the unpacked
# plug-in and its presets.
#   check-deb.sh PACKAGE SCRATCH BUILT_BUNDLE BUILT_PRESETS BUILT_RENDER_TOOL [BUILT_LV2_BUNDLE]
set -euo pipefail
deb=$1 scratch=$2 bundle=$3 presets=$4 render=$5 lv2=${6:-}
name=$(basename "$bundle" .vst3)
fail() {
  echo "check-deb: $*" >&2
  exit 1
}

rm -rf "$scratch"
mkdir -p "$scratch/root" "$scratch/home"
root=$scratch/root
dpkg-deb -x "$deb" "$root"

# The whole layout: anything missing or extra is a fault.
expected=(
  usr/bin/ferrowind-render
  "usr/lib/vst3/$name.vst3/Contents/x86_64-linux/$name.so"
  "usr/lib/vst/$name.so"
  "usr/lib/clap/$name.clap"
  usr/share/man/man1/ferrowind-render.1.gz
  usr/share/doc/ferrowind/copyright
  usr/share/doc/ferrowind/changelog.gz
)
for f in "$bundle"/Contents/Resources/*; do
  expected+=("usr/lib/vst3/$name.vst3/Contents/Resources/$(basename "$f")")
done
if [ -n "$lv2" ]; then
  while IFS= read -r f; do
    expected+=("usr/lib/lv2/$(basename "$lv2")/$f")
  done < <(cd "$lv2" && find . -type f | sed 's|^\./||')
fi
preset_count=0
for f in "$presets"/*.vstpreset; do
  expected+=("usr/share/vst3/presets/Kestrune/$name/$(basename "$f")")
  preset_count=$((preset_count + 1))
done
[ "$preset_count" -eq 13 ] || fail "the build holds $preset_count preset files, not 13"
diff <(printf '%s\n' "${expected[@]}" | sort) \
  <(cd "$root" && find . ! -type d | sed 's|^\./||' | sort) >&2 ||
  fail "the package's files differ from the layout (< expected, > packaged)"

for f in "$presets"/*.vstpreset; do
  cmp "$f" "$root/usr/share/vst3/presets/Kestrune/$name/$(basename "$f")" ||
    fail "$(basename "$f") differs from the build's"
done

# VST 2 hosts get a relative link into the bundle, so the module finds its resources.
link=$(readlink "$root/usr/lib/vst/$name.so")
[ "$link" = "../vst3/$name.vst3/Contents/x86_64-linux/$name.so" ] || fail "VST 2 link points to $link"
link=$(readlink "$root/usr/lib/clap/$name.clap")
[ "$link" = "../vst3/$name.vst3/Contents/x86_64-linux/$name.so" ] || fail "CLAP link points to $link"

module=$root/usr/lib/vst3/$name.vst3/Contents/x86_64-linux/$name.so
[ ! -x "$module" ] || fail "the plug-in binary is executable"
for binary in "$module" "$root/usr/bin/ferrowind-render"; do
  if readelf -S "$binary" | grep -q '\.debug_info'; then fail "$binary is not stripped"; fi
done
[ -x "$root/usr/bin/ferrowind-render" ] || fail "ferrowind-render is not executable"

# Dependencies computed from the binaries.
depends=$(dpkg-deb -f "$deb" Depends)
for library in libsndfile1 libcairo2 libx11-6 libexpat1 libc6 libstdc++6; do
  [[ $depends == *"$library "* || $depends == *"$library," || $depends == *"$library" ]] ||
    fail "Depends lacks $library: $depends"
done
[ "$(dpkg-deb -f "$deb" Architecture)" = amd64 ] || fail "not an amd64 package"
gzip -dc "$root/usr/share/doc/ferrowind/changelog.gz" | head -n 1 |
  grep -q "^ferrowind ($(dpkg-deb -f "$deb" Version)) " ||
  fail "the changelog's latest entry is not this version"

# The unpacked tool finds the unpacked plug-in on its own (an empty home holds none), and
# each of the package's ways in loads the same module with the same presets.
tool=$root/usr/bin/ferrowind-render
export HOME=$scratch/home
"$tool" --info | grep -q "^class_name	$name\$" || fail "the unpacked tool does not load the plug-in"
for plugin in "$root/usr/lib/vst/$name.so" "$root/usr/lib/vst3/$name.vst3"; do
  count=$("$tool" --plugin "$plugin" --list-presets | tail -n +2 | wc -l)
  [ "$count" -eq 13 ] || fail "$plugin: $count factory presets"
done
preset="$root/usr/share/vst3/presets/Kestrune/$name/ZET Right  Electric Guitar J.vstpreset"
"$tool" --state "$preset" --dump-state "$scratch/unpacked.bin"
"$render" --plugin "$bundle" --preset "ZET Right  Electric Guitar J" --dump-state "$scratch/built.bin"
cmp "$scratch/unpacked.bin" "$scratch/built.bin" || fail "the unpacked preset loads another state"

rm -rf "$scratch"
echo "check-deb: $(basename "$deb") holds ${#expected[@]} files where they belong; its plug-in loads"
