#!/usr/bin/env bash
# From a fresh clone to hearing the amp: installs what is missing, builds, installs the plug-in
# into ~/.vst3 (linked into ~/.vst and ~/.lxvst for VST 2 hosts and ~/.clap for CLAP hosts)
# with its factory presets as files (~/.vst3/presets/) and ~/.lv2, and renders the demo DI
# recordings through a handful of factory presets into out/, printing each file with its peak
# and loudness.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

echo "== build (Release)"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$(nproc)"

bundle=$(sed -n 's/^FERROWIND_BUNDLE:INTERNAL=//p' build/CMakeCache.txt)
name=$(basename "$bundle")
plugins="$HOME/.vst3"
echo "== install $name into $plugins"
mkdir -p "$plugins"
# Copy beside the old bundle first, so a host never sees half a bundle.
rm -rf "$plugins/.$name.new"
cp -R "$bundle" "$plugins/.$name.new"
rm -rf "${plugins:?}/$name"
mv "$plugins/.$name.new" "$plugins/$name"

# Linux VST 2 hosts load a plain .so from their own folders: a link into the installed bundle,
# so that the module still finds its resources beside it.
binary="$plugins/$name/Contents/x86_64-linux/${name%.vst3}.so"
for vst2 in "$HOME/.vst" "$HOME/.lxvst"; do
  echo "== link the VST 2 entry into $vst2"
  mkdir -p "$vst2"
  ln -sfn "$binary" "$vst2/${name%.vst3}.so"
done

# CLAP hosts load files named *.clap from ~/.clap: a link into the installed bundle too.
echo "== link the CLAP entry into $HOME/.clap"
mkdir -p "$HOME/.clap"
ln -sfn "$binary" "$HOME/.clap/${name%.vst3}.clap"

# The factory presets as files, for hosts that list preset files only. Files of the same name
# are replaced; a user's own presets beside them stay.
presets="$plugins/presets/$(sed -n 's/^FERROWIND_PRESETS_SUBFOLDER:INTERNAL=//p' build/CMakeCache.txt)"
echo "== install the factory presets into $presets"
mkdir -p "$presets"
cp build/presets/*.vstpreset "$presets/"

# The LV2 bundle into ~/.lv2, the same way: whole or not at all.
lv2_bundle=$(sed -n 's/^FERROWIND_LV2_BUNDLE:INTERNAL=//p' build/CMakeCache.txt)
if [ -n "$lv2_bundle" ] && [ -f "$lv2_bundle/manifest.ttl" ]; then
  lv2_name=$(basename "$lv2_bundle")
  echo "== install $lv2_name into $HOME/.lv2"
  mkdir -p "$HOME/.lv2"
  rm -rf "$HOME/.lv2/.$lv2_name.new"
  cp -R "$lv2_bundle" "$HOME/.lv2/.$lv2_name.new"
  rm -rf "${HOME:?}/.lv2/$lv2_name"
  mv "$HOME/.lv2/.$lv2_name.new" "$HOME/.lv2/$lv2_name"
fi

render=build/tools/render/ferrowind-render
measure=build/tools/demo/ferrowind-measure
mkdir -p out

# preset index and the demo recording it suits
renders=(
  "0 guitar-di.wav"
  "1 guitar-di.wav"
  "2 guitar-di.wav"
  "6 guitar-di.wav"
  "10 guitar-di.wav"
  "12 guitar-di.wav"
  "4 bass-di.wav"
)

echo "== render the demo through the installed plug-in"
files=()
for entry in "${renders[@]}"; do
  read -r index input <<<"$entry"
  preset=$("$render" --plugin "$plugins/$name" --list-presets | awk -F'\t' -v i="$index" '$1 == i { print $2 }')
  slug=$(printf '%s' "$preset" | tr 'A-Z' 'a-z' | tr -cs 'a-z0-9' '-' | sed 's/^-//; s/-$//')
  output="out/${input%-di.wav}-$(printf '%02d' "$index")-$slug.wav"
  echo "  $input through preset $index \"$preset\" -> $output"
  "$render" --plugin "$plugins/$name" --preset "$index" "build/demo/$input" "$output"
  files+=("$output")
done

echo "== results"
"$measure" build/demo/guitar-di.wav build/demo/bass-di.wav "${files[@]}" |
  awk -F'\t' 'NR > 1 { printf "%-52s %6s s  peak %6s dBFS  loudness %6s LUFS\n", $1, $2, $3, $4 }'
echo "The plug-in is installed as $plugins/$name; the renders are in out/."
