#!/usr/bin/env bash
# Takes the store screenshot set at one screen size into a folder:
#   tools/screens/shoot.sh [WxH] [DIR]      540x1170 and build/screens-WxH unless given
# start.png (the start screen), consent.png (the same on a first start, with the consent
# banner), tutorial.png (level 1 before the first drag, the hand showing it), posing.png
# (level 1, a handle held part way), pair.png (level 12, two characters), win.png (level 1's
# win card, its stars popped in), fail.png (level 7 lost: "It fell!"), course.png (level 15,
# the blocks passing the rider), steer.png (level 13's steering prompt), coin.png (level 14, a
# coin taken with its sparkle), splash.png (level 18, a splash as the board meets the water),
# swing.png (level 23's swinging ball), settings.png, reset.png (its confirmation) and
# upgrades.png (after three won levels, with their coins). Apart from consent.png each shot
# is a fresh install with the consent rules off, so no banner covers the game. Needs the built
# game (scripts/build.sh build) and xvfb-run; POSEGAME_BINARY names another build of it.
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
printf '60 tap Settings Button\n100 tap Reset\n' >"$scratch/reset.txt"
printf '60 tap Upgrades Button\n' >"$scratch/upgrades.txt"
printf '60 tap Play Button\n' >"$scratch/play.txt"

failed=0
shot() {
  local name="$1"
  shift
  run "$name" --publisher gdprApplies=false "$@"
}
run() {
  local name="$1"
  shift
  local rc=0
  rm -f "$out/$name.png"
  xvfb-run -a -s "-screen 0 1280x1024x24" "$game" --headless --data "$scratch/$name" \
    --width "$width" --height "$height" \
    --screenshot "$out/$name.png" "$@" >"$scratch/$name.log" 2>&1 || rc=$?
  # The lost level's autoplay exits 1 by design; its picture is what counts.
  if [ "$rc" = 0 ] || { [ "$name" = fail ] && [ -s "$out/$name.png" ]; }; then
    echo "$out/$name.png"
  else
    echo "shoot.sh: $name failed:" >&2
    tail -5 "$scratch/$name.log" >&2
    failed=1
  fi
}

shot start --frames 90
run consent --frames 90
shot tutorial --level 1 --frames 110 --input "$scratch/play.txt"
# Frames of the autoplay: it poses and steers as a player would. The win and the loss come a
# little after its verdict, when the card has come in (the run goes on without input).
shot posing --autoplay --levels 1 --frames 130
shot pair --autoplay --levels 12 --frames 200
shot win --autoplay --levels 1 --frames 430
shot fail --autoplay --sloppy --levels 7 --frames 400
shot course --autoplay --levels 15 --frames 850
shot steer --autoplay --levels 13 --frames 620
shot coin --autoplay --levels 14 --frames 776
shot splash --autoplay --levels 18 --frames 408
shot swing --autoplay --levels 23 --frames 900
shot settings --frames 100 --input "$scratch/settings.txt"
shot reset --frames 140 --input "$scratch/reset.txt"
# Three won levels first, so the upgrade screen has a balance to show.
mkdir -p "$scratch/upgrades"
"$game" --headless --data "$scratch/upgrades" --publisher gdprApplies=false --autoplay \
  --levels 1-3 >/dev/null 2>&1 || failed=1
shot upgrades --frames 100 --input "$scratch/upgrades.txt"
exit "$failed"
