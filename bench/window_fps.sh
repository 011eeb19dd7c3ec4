#!/usr/bin/env bash
# Frames per second of level 1 in the window, as a player runs it on a small machine: hitch's
# demo (the splash, the garage, the menu's Play, level 1 of the career driven by autopilot to
# the win) in a 1280x720 window under Xvfb with Mesa's software GL, the game, its GL threads and
# the X server pinned to two cores (bench/in_window.sh). Prints each scene's frames per second
# (hitch --fps; the GamePlay line is the level's) and how the demo ended; exits with the demo's
# status. The figure to hold: at least 30 frames per second in GamePlay.
#   bench/window_fps.sh [build dir, default build/release] [cores, default 0,1] [hitch arguments, e.g. --aa post]
set -euo pipefail
cd "$(dirname "$0")/.."
log="$(mktemp "${TMPDIR:-/tmp}/hitch-window-fps.XXXXXX")"
trap 'rm -f "$log"' EXIT
status=0
bench/in_window.sh "${1:-build/release}" "${2:-0,1}" "$log" --demo "${@:3}" || status=$?
grep "frames per second" "$log" || true
# The frame rate holds whatever the run's end; say how it ended.
grep -E "^demo: (won|not won)" "$log" || tail -5 "$log"
exit "$status"
