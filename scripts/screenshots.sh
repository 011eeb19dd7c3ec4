#!/usr/bin/env bash
# Takes the README's screenshots: the main menu, the garage and career level 1 at 1280x720,
# each a capture of the real game after a short scenario (hitch --capture, offscreen where
# there is no display, smoothed after drawing: --aa post, as auto smooths nothing on a software
# rasteriser), scaled down to 640x360 PNGs in docs/screenshots/. Builds first.
# With --all DIR it writes the whole look-over set at full size into DIR instead: the menu,
# the garage on each vehicle, both test tracks, and three levels of the two modes.
#   scripts/screenshots.sh [--all DIR] [build dir, default build/release]
set -euo pipefail
cd "$(dirname "$0")/.."
all=""
if [[ "${1:-}" == "--all" ]]; then all="$(realpath -m "$2")"; mkdir -p "$all"; shift 2; fi
build="${1:-build/release}"
cmake --build --preset release -j "$(nproc)" >/dev/null
work="$(mktemp -d "${TMPDIR:-/tmp}/hitch-screenshots.XXXXXX")"
trap 'rm -rf "$work"' EXIT

capture() { # name, scenario steps (JSON), store preset (JSON, optional), first scene (optional)
  echo "{\"store\": ${3:-{\}}, \"steps\": $2}" >"$work/$1.json"
  "$build/bin/hitch" --scene "${4:-Splash}" --offline --services tests/data/services-loopback.json --script "$work/$1.json" \
    --capture "$work/$1.png" --data-dir "$work/data-$1" --fresh-data --aa post >"$work/$1.log" 2>&1 ||
    { cat "$work/$1.log"; exit 1; }
}

keep() { # as capture: full size into the --all folder
  capture "$@"
  cp "$work/$1.png" "$all/$1.png"
  echo "screenshots: $all/$1.png"
}

shoot() { # name, scenario steps: halved into docs/screenshots
  capture "$@"
  python3 - "$work/$1.png" "docs/screenshots/$1.png" <<'PY'
import struct, sys, zlib
# Halves a 8-bit RGB(A) PNG by averaging 2x2 blocks; standard library only.
data = open(sys.argv[1], 'rb').read()
pos, chunks = 8, []
while pos < len(data):
    length, kind = struct.unpack('>I4s', data[pos:pos + 8])
    chunks.append((kind, data[pos + 8:pos + 8 + length])); pos += 12 + length
w, h, depth, colour = struct.unpack('>IIBB', chunks[0][1][:10])
channels = {2: 3, 6: 4}[colour]
raw = zlib.decompress(b''.join(c for k, c in chunks if k == b'IDAT'))
stride, rows, prev = w * channels, [], bytearray(w * channels)
for y in range(h):
    f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
    for i in range(stride):
        a = line[i - channels] if i >= channels else 0
        b, c = prev[i], prev[i - channels] if i >= channels else 0
        p = [0, a, b, (a + b) // 2, a + b - c][f]
        if f == 4:
            pa, pb, pc = abs(b - c), abs(a - c), abs(a + b - 2 * c)
            p = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
        line[i] = (line[i] + p) & 255
    rows.append(line); prev = line
out = bytearray()
for y in range(0, h - 1, 2):
    out.append(0)
    for x in range(0, w - 1, 2):
        for ch in range(3):
            i = x * channels + ch
            out.append((rows[y][i] + rows[y][i + channels] + rows[y + 1][i] + rows[y + 1][i + channels] + 2) // 4)
def chunk(kind, body):
    return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body))
png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w // 2, h // 2, 8, 2, 0, 0, 0))
png += chunk(b'IDAT', zlib.compress(bytes(out), 9)) + chunk(b'IEND', b'')
open(sys.argv[2], 'wb').write(png)
PY
  echo "screenshots: docs/screenshots/$1.png"
}

menu='{"waitFor": {"scene": "MainMenu"}, "timeout": 5}, {"wait": 0.2}'
play() { # mode button, level number: the steps from the splash into that level
  echo "[$menu, {\"click\": \"Canvas/Menu/Play\"}, {\"wait\": 0.2}, {\"click\": \"Canvas/ModePanel/$1\"}, {\"wait\": 0.2},
    {\"click\": \"Canvas/LevelPanel/Grid/$2\"}, {\"waitFor\": {\"scene\": \"GamePlay\"}, \"timeout\": 5}, {\"wait\": 1.5}]"
}

if [[ -z "$all" ]]; then
  shoot menu "[$menu, {\"wait\": 0.3}]"
  shoot garage "[$menu, {\"click\": \"Canvas/Menu/Garage\"}, {\"wait\": 1.0}]"
  shoot level "$(play Career 1)"
  exit 0
fi

keep menu "[$menu, {\"wait\": 0.3}]"
garage="[$menu, {\"click\": \"Canvas/Menu/Garage\"}, {\"wait\": 1.0}"
for vehicle in 1 2 3 4 5 6; do
  keep "garage_$vehicle" "$garage]"
  garage="$garage, {\"click\": \"Canvas/Garage/Next\"}, {\"wait\": 1.0}"
done
keep test_track '[{"wait": 1.5}]' '{}' TestTrack
keep test_track_tractor '[{"wait": 1.5}]' '{}' TestTrackTractor
unlocked='{"M0levelUnlocked1": 1, "M0levelUnlocked2": 1, "M1levelUnlocked1": 1}'
keep career_1 "$(play Career 1)" "$unlocked"
keep career_3 "$(play Career 3)" "$unlocked"
keep time_trial_2 "$(play TimeTrial 2)" "$unlocked"
