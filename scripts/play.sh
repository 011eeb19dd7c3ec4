#!/usr/bin/env bash
# Installs what is missing, builds the release preset and starts the game: in a window where
# there is a display; without one (and without arguments), a headless demo play-through in
# which the tractor drives the test track to the finish line.
# Extra arguments go to the game, e.g. ./scripts/play.sh --scene TestTrack
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
if [ $# -eq 0 ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "play: no display; a headless demo instead: the tractor drives the test track to the finish"
  exec ./build/release/bin/hitch --headless --scene TestTrackTractor \
    --script tests/scenarios/TestTrackTractor/tractor_drive_to_finish.json \
    --data-dir "${TMPDIR:-/tmp}/hitch-demo" --fresh-data --trace "${TMPDIR:-/tmp}/hitch-demo/trace.jsonl"
fi
exec ./build/release/bin/hitch "$@"
