#!/usr/bin/env bash
# Installs the Debian 12 packages that are missing (with sudo when not root)
# and builds the game.
# Usage: tools/setup.sh [--tests] BUILD_DIR [extra cmake arguments]
#   The game itself needs only the compiler, CMake, pkg-config and its
#   libraries. --tests adds what the tests and the asset generators use: the
#   test framework, the virtual X server and its tools, Tiled, lame and the
#   two font packages.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

packages=(build-essential cmake pkg-config libsfml-dev libbox2d-dev libjsoncpp-dev
          libmpg123-dev libx11-dev)
if [ "${1:-}" = "--tests" ]; then
  shift
  packages+=(libgtest-dev libgmock-dev googletest xvfb xauth xdotool imagemagick lame tiled
             fonts-dejavu-core fonts-liberation2)
fi
build="${1:-$here/build}"
shift || true

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y "${missing[@]}"
fi

cmake -S "$here" -B "$build" "$@" >/dev/null
cmake --build "$build" -j"$(nproc)"
