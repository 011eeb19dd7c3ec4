#!/usr/bin/env bash
# Frames per second of level 1 in the window, as a player runs it on a small machine: hitch's
# demo (the splash, the menu's Play, level 1 of the career driven by autopilot to the win) in a
# 1280x720 window under Xvfb with Mesa's software GL, the game, its GL threads and the X server
# pinned to two cores. Prints each scene's frames per second (hitch --fps; the GamePlay line is
# the level's) and how the demo ended; exits with the demo's status. The figure to hold: at
# least 30 frames per second in GamePlay.
#   bench/window_fps.sh [build dir, default build/release] [cores, default 0,1]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/release}"
cores="${2:-0,1}"
work="$(mktemp -d "${TMPDIR:-/tmp}/hitch-window-fps.XXXXXX")"
server=""
cleanup() {
  if [ -n "$server" ]; then kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# The first display number that has no server yet.
display=99
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
taskset -c "$cores" Xvfb ":$display" -screen 0 1280x720x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
server=$!
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done
[ -e "/tmp/.X11-unix/X$display" ] || { echo "window_fps: Xvfb did not start:"; cat "$work/xvfb.log"; exit 1; }

# LP_NUM_THREADS: llvmpipe draws on as many threads as there are cores to run them.
status=0
DISPLAY=":$display" SDL_VIDEODRIVER=x11 LP_NUM_THREADS=2 \
  taskset -c "$cores" "$build/bin/hitch" --demo --fps --data-dir "$work/data" --fresh-data >"$work/run.log" 2>&1 || status=$?
if grep -q "running headless" "$work/run.log"; then
  echo "window_fps: no window opened:"; grep "running headless" "$work/run.log"; exit 1
fi
grep "frames per second" "$work/run.log"
# The frame rate holds whatever the run's end; say how it ended.
grep -E "^demo: (won|not won)" "$work/run.log" || tail -5 "$work/run.log"
exit "$status"
