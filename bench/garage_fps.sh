#!/usr/bin/env bash
# Frames per second of the main menu with the garage showing a vehicle, in the window as a
# player sees it on a small machine: the menu scene, its Garage button pressed, the tractor on
# the turntable under the showcase camera for bench/garage_showcase.json's seconds, in a
# 1280x720 window under Xvfb with Mesa's software GL, pinned to two cores
# (bench/in_window.sh). Prints the menu's frames per second (hitch --fps) and exits with the
# run's status. The figure to hold: at least 60 frames per second in MainMenu.
#   bench/garage_fps.sh [build dir, default build/release] [cores, default 0,1]
set -euo pipefail
cd "$(dirname "$0")/.."
log="$(mktemp "${TMPDIR:-/tmp}/hitch-garage-fps.XXXXXX")"
trap 'rm -f "$log"' EXIT
status=0
bench/in_window.sh "${1:-build/release}" "${2:-0,1}" "$log" --scene MainMenu --script bench/garage_showcase.json || status=$?
grep "frames per second" "$log" || true
[ "$status" -eq 0 ] || tail -5 "$log"
exit "$status"
