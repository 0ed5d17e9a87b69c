#!/usr/bin/env bash
# Same input, same frames: plays the same input script twice on a few levels and compares a
# hash of the world (every object's pose, every UI rectangle) at frames 60, 300 and 600.
#   check_replay.sh native BUILD         two native runs agree, and a picture taken twice is
#                                        the same file (xvfb-run when there is no display)
#   check_replay.sh web BUILD WEB_BUILD  the browser build under Node agrees with the native one
set -euo pipefail
mode="${1:?usage: check_replay.sh native BUILD | web BUILD WEB_BUILD}"
build="${2:?the native build folder}"
levels=(1 13 19 21 29)
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

# A start, a drag where the posing handles stand, and swipes either way for the courses.
{
  echo "30 tap Play Button"
  echo "90 down 270 760"
  for f in $(seq 91 110); do echo "$f move $((270 + (f - 90) * 3)) $((760 - (f - 90) * 4))"; done
  echo "111 up 330 680"
  for start in 200 400; do
    echo "$start down 270 500"
    for f in $(seq $((start + 1)) $((start + 8))); do echo "$f move $((270 + (f - start) * 12)) 500"; done
    echo "$((start + 9)) up 366 500"
    echo "$((start + 60)) down 270 500"
    for f in $(seq $((start + 61)) $((start + 68))); do echo "$f move $((270 - (f - start - 60) * 12)) 500"; done
    echo "$((start + 69)) up 174 500"
  done
} >"$scratch/input.txt"

hashes() {  # runner... -> the hash lines of each level
  for level in "${levels[@]}"; do
    echo "level $level"
    "$@" --headless --level "$level" --cohort HighFrequency --input "$scratch/input.txt" \
      --frames 600 --hash-frames 60,300,600 2>/dev/null | grep "^frame "
  done
}

native() { "$build/posegame" "$@"; }
first="$(hashes native)"
if [ "$(echo "$first" | grep -c '^frame ')" != $((${#levels[@]} * 3)) ]; then
  echo "check_replay: a run printed no hashes:"
  echo "$first"
  exit 1
fi

case "$mode" in
  native)
    second="$(hashes native)"
    if [ "$first" != "$second" ]; then
      echo "check_replay: the same input gave two different worlds:"
      diff <(echo "$first") <(echo "$second") || true
      exit 1
    fi
    wrap=()
    [ -z "${DISPLAY:-}" ] && wrap=(xvfb-run -a -s "-screen 0 1280x1024x24")
    for shot in a b; do
      "${wrap[@]}" "$build/posegame" --headless --level 19 --cohort HighFrequency \
        --input "$scratch/input.txt" --frames 300 --screenshot "$scratch/$shot.png" >/dev/null 2>&1
    done
    if ! cmp -s "$scratch/a.png" "$scratch/b.png"; then
      echo "check_replay: the same picture taken twice differs ($scratch kept)"
      trap - EXIT
      exit 1
    fi
    echo "replay: two runs agree on levels ${levels[*]}, and the picture taken twice is the same"
    ;;
  web)
    web_build="${3:?the browser build folder}"
    web() { (cd "$web_build" && node --no-experimental-fetch posegame.js "$@"); }
    second="$(for level in "${levels[@]}"; do
      echo "level $level"
      web --headless --level "$level" --cohort HighFrequency --input "$scratch/input.txt" \
        --frames 600 --hash-frames 60,300,600 2>/dev/null | grep "^frame " || true
    done)"
    if [ "$first" != "$second" ]; then
      echo "check_replay: the browser build's world differs from the native one:"
      diff <(echo "$first") <(echo "$second") || true
      exit 1
    fi
    echo "replay: the browser build under Node agrees with the native one on levels ${levels[*]}"
    ;;
  *) echo "usage: check_replay.sh native BUILD | web BUILD WEB_BUILD" >&2; exit 2 ;;
esac
