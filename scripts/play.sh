#!/usr/bin/env bash
# Installs what is missing, builds the release preset and starts the game: in a window where
# there is a display; without one (and without arguments), the headless demo: level 1 played
# by autopilot from the splash through the menu's garage and Play to the win.
# Extra arguments go to the game, e.g. ./scripts/play.sh --scene TestTrack
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
if [ $# -eq 0 ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "play: no display; the headless demo instead: level 1 by autopilot, from the menu's Play to the win"
  exec ./build/release/bin/hitch --demo --headless \
    --data-dir "${TMPDIR:-/tmp}/hitch-demo" --fresh-data --trace "${TMPDIR:-/tmp}/hitch-demo/trace.jsonl"
fi
exec ./build/release/bin/hitch "$@"
