#!/usr/bin/env bash
# Runs hitch as a player runs it on a small machine: a 1280x720 window under an Xvfb of its own
# with Mesa's software GL, the game, its GL threads and the X server pinned to the given cores,
# with --fps. Writes the game's output to the log and exits with the game's status; fails
# saying so when no window opened.
#   bench/in_window.sh BUILD_DIR CORES LOG hitch-arguments...
set -euo pipefail
build="$1"
cores="$2"
log="$3"
shift 3
work="$(mktemp -d "${TMPDIR:-/tmp}/hitch-window.XXXXXX")"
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
[ -e "/tmp/.X11-unix/X$display" ] || { echo "in_window: Xvfb did not start:"; cat "$work/xvfb.log"; exit 1; }

# LP_NUM_THREADS: llvmpipe draws on as many threads as there are cores to run them.
status=0
DISPLAY=":$display" SDL_VIDEODRIVER=x11 LP_NUM_THREADS=2 \
  taskset -c "$cores" "$build/bin/hitch" --fps --data-dir "$work/data" --fresh-data "$@" >"$log" 2>&1 || status=$?
if grep -q "running headless" "$log"; then
  echo "in_window: no window opened:"; grep "running headless" "$log"; exit 1
fi
exit "$status"
