#!/usr/bin/env bash
# jalv plays the bundle for a few seconds on a JACK server of its own (dummy back end): it must
# load the plug-in and run it, which the latency JACK shows for its ports proves (jalv takes it
# from the latency port that `run` writes), and quit without an error when its input ends.
#   jalv-plays.sh <folder holding the bundle> <plug-in URI>
set -uo pipefail
path=$1
uri=$2
export JACK_DEFAULT_SERVER="ferrowind-lv2-$$" JACK_NO_START_SERVER=1
log=$(mktemp)
jackd -n "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 1024 >"$log.jackd" 2>&1 &
jackd_pid=$!
trap 'kill "$jackd_pid" 2>/dev/null; wait "$jackd_pid" 2>/dev/null; rm -f "$log" "$log.jackd" "$log.ports"' EXIT
jack_wait -s "$JACK_DEFAULT_SERVER" -w -t 10 >/dev/null || { cat "$log.jackd"; exit 1; }

# Console jalv reads commands until its input ends: four seconds of playing.
sleep 4 | LV2_PATH="$path:/usr/lib/lv2" jalv -c cab_sw=1 "$uri" >"$log" 2>&1 &
jalv_pid=$!
sleep 2.5
jack_lsp -s "$JACK_DEFAULT_SERVER" -l FerrowindV0030 >"$log.ports" 2>&1
wait "$jalv_pid"
status=$?
cat "$log" "$log.ports"
[ "$status" -eq 0 ] || { echo "jalv-plays: jalv ended with $status" >&2; exit 1; }
grep -q "^Plugin: *$uri" "$log" || { echo "jalv-plays: plug-in not loaded" >&2; exit 1; }
grep -Eq "playback latency = \[ [1-9][0-9]* " "$log.ports" ||
  { echo "jalv-plays: no latency reported to JACK" >&2; exit 1; }
if grep -Eiq "error|failed|unable" "$log"; then
  echo "jalv-plays: errors above" >&2
  exit 1
fi
echo "jalv-plays: ok"
