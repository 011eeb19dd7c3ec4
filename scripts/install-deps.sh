#!/usr/bin/env bash
# Installs every Debian package that the build, the game and the tests need.
# Idempotent and quick: apt runs only when something is missing.
set -euo pipefail

packages=(
  build-essential cmake pkg-config ninja-build ccache
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libsqlite3-dev sqlite3
  nlohmann-json3-dev libspdlog-dev libfmt-dev libglm-dev
  libbullet-dev
  # window, GL and screen capture; Xvfb and Mesa's software GL for the windowed tests
  libsdl2-dev libepoxy-dev libstb-dev xvfb xauth libgl1-mesa-dri libglx-mesa0 libegl-mesa0
  # the UI's default font (DejaVu Sans)
  fonts-dejavu-core
  # glTF 2.0 models
  libtinygltf-dev
  # sound: SDL2_mixer on the SDL2 audio device
  libsdl2-mixer-dev
  # web requests (libcurl); the tests' loopback HTTP server (cpp-httplib)
  libcurl4-openssl-dev libcpp-httplib-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: everything is installed"
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
