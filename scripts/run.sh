#!/usr/bin/env bash
# Sets up what is missing, builds and starts the game. Extra arguments go to posegame.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
"$root/scripts/build.sh" "$root/build"
exec "$root/build/posegame" "$@"
