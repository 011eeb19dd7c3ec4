#!/usr/bin/env bash
# Frames per second of the main menu with the simulated ad network on, in the window as a player
# sees it on a small machine: from the splash into the menu, the top banner over the menu and
# the garage, then a full-screen interstitial after leaving the settings (bench/menu_ads.json),
# in a 1280x720 window under Xvfb with Mesa's software GL, pinned to two cores
# (bench/in_window.sh). The web services point at a closed loopback port, so nothing leaves the
# machine. Prints each scene's frames per second (hitch --fps) and exits with the run's status.
# The figure to hold: at least 60 frames per second in MainMenu.
#   bench/menu_ads_fps.sh [build dir, default build/release] [cores, default 0,1]
set -euo pipefail
cd "$(dirname "$0")/.."
log="$(mktemp "${TMPDIR:-/tmp}/hitch-menu-ads-fps.XXXXXX")"
trap 'rm -f "$log"' EXIT
status=0
bench/in_window.sh "${1:-build/release}" "${2:-0,1}" "$log" --offline --services tests/data/services-loopback.json \
  --script bench/menu_ads.json || status=$?
grep "frames per second" "$log" || true
[ "$status" -eq 0 ] || tail -5 "$log"
exit "$status"
