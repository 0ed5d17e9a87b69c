#!/usr/bin/env bash
# Takes the store screenshot set at one screen size into a folder:
#   tools/screens/shoot.sh [WxH] [DIR]      540x1170 and build/screens-WxH unless given
# start.png (the start screen), posing.png (level 1, a handle held part way), pair.png (level
# 12, two characters), course.png (level 15, the blocks passing the rider), settings.png and
# upgrades.png (the two panels of the start screen). Each shot is a fresh install with the
# consent rules off, so no consent banner covers the game. Needs the built game
# (scripts/build.sh build) and xvfb-run; POSEGAME_BINARY names another build of it.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
size="${1:-540x1170}"
if ! [[ "$size" =~ ^[1-9][0-9]*x[1-9][0-9]*$ ]]; then
  echo "usage: shoot.sh [WxH] [DIR] (a size such as 540x1170, not \"$size\")" >&2
  exit 2
fi
width="${size%x*}"
height="${size#*x}"
out="${2:-$root/build/screens-$size}"
game="${POSEGAME_BINARY:-$root/build/posegame}"
if [ ! -x "$game" ]; then
  echo "shoot.sh: no game at $game: build it first (scripts/build.sh build)" >&2
  exit 1
fi
if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "shoot.sh: needs xvfb-run (the xvfb package; scripts/setup.sh installs it)" >&2
  exit 1
fi
mkdir -p "$out"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

# The taps name their buttons, so the same lines work at every size.
printf '60 tap Settings Button\n' >"$scratch/settings.txt"
printf '60 tap Upgrades Button\n' >"$scratch/upgrades.txt"

failed=0
shot() {
  local name="$1"
  shift
  if xvfb-run -a -s "-screen 0 1280x1024x24" "$game" --headless --data "$scratch/$name" \
    --publisher gdprApplies=false --width "$width" --height "$height" \
    --screenshot "$out/$name.png" "$@" >"$scratch/$name.log" 2>&1; then
    echo "$out/$name.png"
  else
    echo "shoot.sh: $name failed:" >&2
    tail -5 "$scratch/$name.log" >&2
    failed=1
  fi
}

shot start --frames 90
# Frames of the autoplay: it poses and steers as a player would.
shot posing --autoplay --levels 1 --frames 130
shot pair --autoplay --levels 12 --frames 200
shot course --autoplay --levels 15 --frames 850
shot settings --frames 100 --input "$scratch/settings.txt"
shot upgrades --frames 100 --input "$scratch/upgrades.txt"
exit "$failed"
