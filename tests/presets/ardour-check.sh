#!/usr/bin/env bash
# A real host reads the preset files: the bundle and presets installed as scripts/run.sh
# installs them, into a scratch home; Ardour 7's VST 3 scanner indexes the bundle, then
# headless Ardour (ardour7-lua, dummy audio back end) lists the plug-in's presets and loads one
# into an instance on a new session.
#   ardour-check.sh BUNDLE PRESETS_FOLDER PRESETS_SUBFOLDER SCRATCH
set -euo pipefail
bundle=$1 presets=$2 subfolder=$3 scratch=$4
name=$(basename "$bundle" .vst3)
fail() {
  echo "ardour-check: $*" >&2
  exit 1
}

rm -rf "$scratch"
mkdir -p "$scratch/home/.vst3/presets/$subfolder"
cp -R "$bundle" "$scratch/home/.vst3/"
cp "$presets"/*.vstpreset "$scratch/home/.vst3/presets/$subfolder/"
export HOME=$scratch/home XDG_CONFIG_HOME=$scratch/home/.config XDG_CACHE_HOME=$scratch/home/.cache

# Ardour takes a cache entry as stale unless it is newer than the module it describes.
find "$HOME/.vst3" -exec touch -d '1 minute ago' {} +
LD_LIBRARY_PATH=/usr/lib/ardour7 /usr/lib/ardour7/ardour-vst3-scanner -q \
  "$HOME/.vst3/$name.vst3" || fail "Ardour's scanner rejects the bundle"

uid=$(sed -n 's/.*<VST3Info uid="\([0-9A-F]*\)".*/\1/p' "$HOME"/.cache/ardour7/vst/*.v3i | head -n 1)
[ -n "$uid" ] || fail "the scanner recorded no class ID"

# Preset files have URIs that name the file ("VST3-S"); the program list's ("VST3-P") do not.
cat >"$scratch/check.lua" <<LUA
AudioEngine:set_backend ("None (Dummy)", "", "")
AudioEngine:start (false)
local session = create_session ("$scratch/session", "check", 48000)
assert (session, "no session")
for info in ARDOUR.LuaAPI.list_plugins ():iter () do
  if info.type == ARDOUR.PluginType.VST3 and info.name == "$name" then
    for preset in info:get_presets (false):iter () do
      io.stderr:write ("listed|", preset.label, "|", preset.uri, "\n")
    end
  end
end
local insert = ARDOUR.LuaAPI.new_plugin (session, "$name", ARDOUR.PluginType.VST3, "")
assert (not insert:isnil (), "no instance")
local plugin = insert:to_insert ():plugin (0)
local before = ARDOUR.LuaAPI.get_processor_param (insert, 0)
local loaded = plugin:load_preset (plugin:preset_by_uri ("VST3-S:$uid:KX Left Guitar J"))
io.stderr:write ("loaded|", tostring (loaded), "|", plugin:last_preset ().uri, "|",
                 tostring (before), "|", tostring (ARDOUR.LuaAPI.get_processor_param (insert, 0)), "\n")
LUA

timeout 120 ardour7-lua "$scratch/check.lua" >"$scratch/ardour.log" 2>&1 ||
  { tail -n 20 "$scratch/ardour.log" >&2; fail "ardour7-lua failed"; }

listed=$(grep -c "^listed|.*|VST3-S:$uid:" "$scratch/ardour.log" || true)
[ "$listed" -eq "$(ls "$presets"/*.vstpreset | wc -l)" ] ||
  { grep "^listed" "$scratch/ardour.log" >&2; fail "Ardour lists $listed preset files"; }
for f in "$presets"/*.vstpreset; do
  grep -qF "listed|$(basename "$f" .vstpreset)|" "$scratch/ardour.log" ||
    fail "Ardour does not list $(basename "$f")"
done
IFS='|' read -r _ ok uri before after < <(grep "^loaded|" "$scratch/ardour.log")
[ "$ok" = true ] && [ "$uri" = "VST3-S:$uid:KX Left Guitar J" ] ||
  fail "Ardour did not load the preset file ($ok, $uri)"
[ "$before" != "$after" ] || fail "loading the preset left the first parameter at $before"

rm -rf "$scratch"
echo "ardour-check: Ardour lists $listed preset files and loads one (parameter 0: $before -> $after)"
