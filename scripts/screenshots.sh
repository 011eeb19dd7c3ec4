#!/usr/bin/env bash
# Takes the README's screenshots: the main menu, the garage and career level 1 at 1280x720,
# each a capture of the real game after a short scenario (hitch --capture, offscreen where
# there is no display), scaled down to 640x360 PNGs in docs/screenshots/. Builds first.
#   scripts/screenshots.sh [build dir, default build/release]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/release}"
cmake --build --preset release -j "$(nproc)" >/dev/null
work="$(mktemp -d "${TMPDIR:-/tmp}/hitch-screenshots.XXXXXX")"
trap 'rm -rf "$work"' EXIT

shoot() { # name, scenario steps (JSON)
  echo "{\"steps\": $2}" >"$work/$1.json"
  "$build/bin/hitch" --offline --services tests/data/services-loopback.json --script "$work/$1.json" \
    --capture "$work/$1.png" --data-dir "$work/data-$1" --fresh-data >"$work/$1.log" 2>&1 ||
    { cat "$work/$1.log"; exit 1; }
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

shoot menu '[{"waitFor": {"scene": "MainMenu"}, "timeout": 5}, {"wait": 0.5}]'
shoot garage '[{"waitFor": {"scene": "MainMenu"}, "timeout": 5}, {"wait": 0.2}, {"click": "Canvas/Menu/Garage"}, {"wait": 1.0}]'
shoot level '[{"waitFor": {"scene": "MainMenu"}, "timeout": 5}, {"wait": 0.2}, {"click": "Canvas/Menu/Play"}, {"wait": 0.2},
  {"click": "Canvas/ModePanel/Career"}, {"wait": 0.2}, {"click": "Canvas/LevelPanel/Grid/1"},
  {"waitFor": {"scene": "GamePlay"}, "timeout": 5}, {"wait": 1.5}]'
