#!/usr/bin/env bash
# Sets up what is missing, builds the game (only the game, not the tests) and starts it. Extra
# arguments go to posegame.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
headless=0
for arg in "$@"; do
  case "$arg" in --headless | --check-assets | --analytics-report | --help) headless=1 ;; esac
done
# Without a display SDL would quietly pick a driver that draws nowhere.
if [ "$headless" = 0 ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] &&
  [ -z "${SDL_VIDEODRIVER:-}" ]; then
  echo "run.sh: no display (neither DISPLAY nor WAYLAND_DISPLAY is set)." >&2
  echo "  Run it on a desktop, under xvfb-run (xvfb-run -a $0 $*), or pass --headless." >&2
  exit 1
fi
"$root/scripts/setup.sh"
POSEGAME_BUILD_TARGET=posegame "$root/scripts/build.sh" "$root/build"
exec "$root/build/posegame" "$@"
