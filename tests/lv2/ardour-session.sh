#!/usr/bin/env bash
# Ardour 7 headless on its dummy back end: a session inserts the plug-in by URI, sets two
# controls and records the back end's sine input; ardour7-export renders it through the plug-in;
# the session reopens with the same settings and renders the same file again. Each Ardour step
# has two minutes: on a loaded machine the exporter has been seen to hang.
#   ardour-session.sh <folder holding the bundle> <plug-in URI>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
export LV2_PATH="$1:/usr/lib/lv2"
uri=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

timeout 120 ardour7-lua "$here/ardour-create.lua" "$work/session" "$uri" 2>&1 | grep -F "ardour-create: ok"
timeout 120 ardour7-export -b float -o "$work/first.wav" "$work/session" fw >/dev/null 2>&1
timeout 120 ardour7-lua "$here/ardour-reopen.lua" "$work/session" 2>&1 | grep -E "^Gain=|ardour-reopen: ok"
timeout 120 ardour7-export -b float -o "$work/again.wav" "$work/session" fw >/dev/null 2>&1

python3 - "$work/first.wav" "$work/again.wav" "$work"/session/interchange/*/audiofiles/*.wav <<'PY'
import struct, sys, math

def read(path):
    data = open(path, "rb").read()
    pos, fmt, samples = 12, None, None
    while pos + 8 <= len(data):
        tag, size = data[pos:pos + 4], struct.unpack("<I", data[pos + 4:pos + 8])[0]
        body = data[pos + 8:pos + 8 + size]
        if tag == b"fmt ":
            code, channels, rate, _, _, bits = struct.unpack("<HHIIHH", body[:16])
            fmt = (code, channels, bits)
        elif tag == b"data":
            code, channels, bits = fmt
            if bits == 32 and code in (3, 0xFFFE):
                values = struct.unpack("<%df" % (len(body) // 4), body)
            elif bits == 16:
                values = [v / 32768 for v in struct.unpack("<%dh" % (len(body) // 2), body)]
            else:
                sys.exit("%s: unread format %s" % (path, fmt))
            samples = [values[c::channels] for c in range(channels)]
        pos += 8 + size + (size & 1)
    return samples

first, again, source = read(sys.argv[1]), read(sys.argv[2]), read(sys.argv[3])
left, dry = first[0], source[0]
n = min(len(left), len(dry))
rms = lambda x: math.sqrt(sum(v * v for v in x) / max(1, len(x)))
change = rms([left[i] - dry[i] for i in range(n)]) / max(rms(dry[:n]), 1e-12)
print("render: %d frames, rms %.4f (input %.4f), change %.2f" % (n, rms(left), rms(dry), change))
assert rms(dry) > 1e-3, "nothing recorded"
assert rms(left) > 1e-3, "the render is silent"
assert change > 0.05, "the render is the input: the plug-in did not run"
assert first == again, "the reopened session renders differently"
print("ardour-session: ok")
PY
