#!/usr/bin/env bash
# Takes the store screenshot set at one screen size into a folder, numbered in store order:
#   tools/screens/shoot.sh [WxH] [DIR]      540x1170 and build/screens-WxH unless given
# The first five carry a caption band (the game's font, --caption): 01-win (level 1 matched,
# three stars), 02-tumble (level 7 played sloppily, mid-fall before its card), 03-high-five
# (level 5's pair at the win), 04-ride (level 18: coins and a splash), 05-courses (four courses
# tiled by tile.py under one band). Then: 06-start, 07-tutorial (level 1 before the first
# drag), 08-posing (a handle held part way), 09-pair (level 12), 10-fail (level 7's card with
# its reason), 11-steer (level 13's prompt), 12-coin (level 14's sparkle), 13-swing (level 23),
# 14-upgrades (after three won levels), 15-settings, 16-reset, 17-consent (a first start, with
# the consent banner). icon-512.png and icon-192.png are the app icon: level 1's won pose with
# no UI. Apart from 17-consent each shot is a fresh install with the consent rules off, so no
# banner covers the game. The autoplay's frames are picked by its clock (it plays the same
# every run), not by what is on screen. Needs the built game (scripts/build.sh build) and
# xvfb-run; POSEGAME_BINARY names another build of it.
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
  # A lost level's autoplay exits 1 by design; its picture is what counts.
  if [ "$rc" = 0 ] || { [[ "$*" == *--sloppy* ]] && [ -s "$out/$name.png" ]; }; then
    echo "$out/$name.png"
  else
    echo "shoot.sh: $name failed:" >&2
    tail -5 "$scratch/$name.log" >&2
    failed=1
  fi
}
# The band's height as the game draws it (StoreShot::kBandShare), for the tiled shot.
band=$(( (height * 14 + 50) / 100 ))

# Frames of the autoplay: it poses and steers as a player would. The win comes a little after
# its verdict, when the card has come in (the run goes on without input); the tumble is a third
# of a second into the slowed fall, before the card.
shot 01-win --autoplay --levels 1 --frames 430 --caption "Match the pose, win three stars"
shot 02-tumble --autoplay --sloppy --levels 7 --frames 375 --caption "Lose balance? Enjoy the tumble"
shot 03-high-five --autoplay --levels 5 --frames 520 --caption "Pose in pairs for a high five"
shot 04-ride --autoplay --levels 18 --frames 408 --caption "Ride, splash, grab the coins"
rm -f "$out/05-courses.png"
for level in 13 15 22 23; do
  shot "course-$level" --autoplay --levels "$level" --frames 700 >/dev/null
done
shot course-band --autoplay --levels 15 --frames 700 --caption "A new course every level" >/dev/null
if [ -s "$out/course-band.png" ] &&
  python3 "$root/tools/screens/tile.py" "$out/course-band.png" "$band" "$out/05-courses.png" \
    "$out"/course-{13,15,22,23}.png; then
  echo "$out/05-courses.png"
else
  echo "shoot.sh: 05-courses failed" >&2
  failed=1
fi
rm -f "$out"/course-*.png
shot 06-start --frames 90
shot 07-tutorial --level 1 --frames 110 --input "$scratch/play.txt"
shot 08-posing --autoplay --levels 1 --frames 130
shot 09-pair --autoplay --levels 12 --frames 200
shot 10-fail --autoplay --sloppy --levels 7 --frames 400
shot 11-steer --autoplay --levels 13 --frames 620
shot 12-coin --autoplay --levels 14 --frames 776
shot 13-swing --autoplay --levels 23 --frames 900
# Three won levels first, so the upgrade screen has a balance to show.
mkdir -p "$scratch/14-upgrades"
"$game" --headless --data "$scratch/14-upgrades" --publisher gdprApplies=false --autoplay \
  --levels 1-3 >/dev/null 2>&1 || failed=1
shot 14-upgrades --frames 100 --input "$scratch/upgrades.txt"
shot 15-settings --frames 100 --input "$scratch/settings.txt"
shot 16-reset --frames 140 --input "$scratch/reset.txt"
run 17-consent --frames 90
# The app icon: the scene alone at a square size, the store's and the web manifest's.
for side in 512 192; do
  rm -f "$out/icon-$side.png"
  xvfb-run -a -s "-screen 0 1280x1024x24" "$game" --headless --data "$scratch/icon-$side" \
    --publisher gdprApplies=false --width "$side" --height "$side" --autoplay --levels 1 \
    --frames 430 --icon --screenshot "$out/icon-$side.png" >"$scratch/icon.log" 2>&1 &&
    echo "$out/icon-$side.png" || { echo "shoot.sh: icon-$side failed" >&2; failed=1; }
done
exit "$failed"
