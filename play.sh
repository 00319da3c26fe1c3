#!/usr/bin/env bash
# Installs what the game needs and is missing, builds the game and starts it.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$here/tools/setup.sh" "$here/build" -DGAME_TESTS=OFF
cd "$here"
exec "$here/build/game"
