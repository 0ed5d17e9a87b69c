#!/usr/bin/env bash
# Sets up what is missing, checks the format, builds, runs clang-tidy and every test: the normal
# build, the web build (under Node and in Chromium), then the same tests in a Debug build
# (asserts and GL error checks on) under AddressSanitizer and UndefinedBehaviorSanitizer.
# Window tests run under xvfb-run. The cheap steps come first, so a format or layer fault
# fails in seconds.
#   test.sh          everything (what CI runs)
#   test.sh --quick  the source checks, the normal build and its tests: the loop between commits
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
quick=0
case "${1:-}" in
  "") ;;
  --quick) quick=1 ;;
  *) echo "usage: test.sh [--quick]" >&2; exit 2 ;;
esac
"$root/scripts/setup.sh"

jobs="$(nproc)"
run_suite() {
  local dir="$1"
  ( cd "$dir" && xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j "$jobs" )
}

# Each step's seconds, printed as it ends and as a table when the run ends, failed or not.
step_names=()
step_secs=()
run_start=$(date +%s)
step() {
  local now
  now=$(date +%s)
  if [ -n "${step_name:-}" ]; then
    echo "== $step_name took $((now - step_start)) s"
    step_names+=("$step_name")
    step_secs+=("$((now - step_start))")
  fi
  step_name="$1"
  step_start=$now
  [ -n "$step_name" ] && echo "== $step_name"
  return 0
}
summary() {
  local status=$? i
  if [ -n "${step_name:-}" ]; then
    step_names+=("$step_name (failed)")
    step_secs+=("$(($(date +%s) - step_start))")
  fi
  echo "== steps (seconds, on $jobs cores)"
  for i in "${!step_names[@]}"; do
    printf '%6d  %s\n' "${step_secs[$i]}" "${step_names[$i]}"
  done
  printf '%6d  total\n' "$(($(date +%s) - run_start))"
  return $status
}
trap summary EXIT

step "source checks"
# Quick, and before the build: formatting, the layer table, the stored-settings keys,
# generated assets.
"$root/scripts/check_format.sh"
python3 "$root/scripts/check_layers.py" "$root"
python3 "$root/scripts/check_setting_keys.py" "$root"
"$root/scripts/check_generated.sh"
step "build"
"$root/scripts/build.sh" "$root/build" -DPOSEGAME_WERROR=ON
step "asset check"
"$root/build/posegame" --check-assets
step "autoplay"
# Every level the build list has, however many the generator made.
levels=$(python3 -c 'import json, sys
print(sum(s.startswith("scenes/levels/") for s in json.load(open(sys.argv[1]))["scenes"]))' \
  "$root/assets/build.json")
echo "the build list has $levels levels"
played=$("$root/build/posegame" --headless --autoplay --levels "1-$levels") || true
echo "$played"
[ "$(echo "$played" | grep -c "^level [0-9]*: won")" = "$levels" ] || {
  echo "the autoplay did not win all $levels levels"; exit 1; }
# As a returning player sees it, on one data folder a size: the first launch (the consent banner
# up, no advert banner), the second (the advert banner under the unanswered consent banner) and
# a third that answers it (the advert banner alone). Every level must be won, and no press on
# Finish may lie within a handle's reach.
for size in 540x1170 540x960 768x1024; do
  data=$(mktemp -d)
  for run in first second third; do
    answer=()
    [ "$run" = third ] && answer=(--consent accept)
    returning=$("$root/build/posegame" --headless --data "$data" --width "${size%x*}" \
      --height "${size#*x}" --autoplay --levels "1-$levels" "${answer[@]}" 2>&1) || true
    [ "$(echo "$returning" | grep -c "^level [0-9]*: won")" = "$levels" ] || {
      echo "$returning" | grep "^level "
      echo "the $run run on one data folder at $size did not win all $levels levels"
      rm -rf "$data"; exit 1; }
    if echo "$returning" | grep "within 100 px of a handle"; then
      echo "the $run run at $size pressed a button within a handle's reach"
      rm -rf "$data"; exit 1
    fi
  done
  rm -rf "$data"
  echo "returning player at $size: all $levels levels won on the first, second and third run"
done
# Sloppy play (the worst limb left half-way, the straight line kept) must lose the one-leg
# balances by falling and the courses whose middle lane is blocked on an obstacle.
sloppy=$("$root/build/posegame" --headless --autoplay --sloppy --levels "1-$levels") && {
  echo "the sloppy autoplay won every level"; exit 1; }
echo "$sloppy"
for level in 7 11 12; do
  echo "$sloppy" | grep -qx "level $level: lost reason=fell" || {
    echo "the sloppy autoplay did not fall on the one-leg level $level"; exit 1; }
done
for level in 13 14 16 17 18 19 20 23 24 25 26 27 28 29 30; do
  echo "$sloppy" | grep -qx "level $level: lost reason=died" || {
    echo "the sloppy autoplay did not hit the obstacle on level $level"; exit 1; }
done
step "replay"
"$root/scripts/check_replay.sh" native "$root/build"
step "player-eye autoplay"
# The courses steered from the screen alone (a reaction time late, a finger's speed), at 9:16 and
# 9:19.5; the posing is the ordinary autoplay's, so only the courses are played. The courses are
# the levels whose scene has a finish line. Every one must be won at both sizes, whatever start
# phase the swinging and bobbing pieces drew.
courses=$(python3 - "$root/assets" <<'EOF'
import json, sys
root = sys.argv[1]
levels = [s for s in json.load(open(root + "/build.json"))["scenes"] if s.startswith("scenes/levels/")]
print(" ".join(str(n) for n, scene in enumerate(levels, 1)
               if any(o.get("tag") == "Finish" for o in json.load(open(root + "/" + scene))["objects"])))
EOF
)
first=${courses%% *}; last=${courses##* }
echo "courses $first-$last"
for size in 540x960 540x1170; do
  eye=$("$root/build/posegame" --headless --width "${size%x*}" --height "${size#*x}" --autoplay \
    --player-eye --levels "$first-$last") || true
  echo "$eye"
  for level in $courses; do
    echo "$eye" | grep -q "^level $level: won" || {
      echo "the player-eye autoplay did not win course $level at $size"; exit 1; }
  done
done
step "tests"
# Besides the test programs: the source checks' own tests and each benchmark once, briefly.
run_suite "$root/build"

if [ $quick = 1 ]; then
  step ""
  echo "== the quick tests passed (test.sh without --quick runs everything)"
  exit 0
fi

# clang-tidy needs only the compile database; it keeps its verdicts by content, so past a
# machine's first run it checks the changed units alone, less than the builds after it cost.
step "clang-tidy"
"$root/scripts/check_tidy.sh" "$root/build"
step "web libraries (built once a machine, then cached)"
"$root/scripts/web.sh" libs
step "web build (WebAssembly)"
"$root/scripts/web.sh" build
step "web autoplay under Node"
# The same sources under Node must play every level exactly as the native build does, log
# line for log line: both draw from the same seeded source with its own mapping to ranges.
native=$("$root/build/posegame" --headless --autoplay --levels "1-$levels" --cohort HighFrequency 2>&1)
web=$(cd "$root/build-web" && node --no-experimental-fetch posegame.js --headless --autoplay \
  --levels "1-$levels" --cohort HighFrequency 2>&1)
if [ "$native" != "$web" ]; then
  echo "the autoplay under Node differs from the native one:"
  diff <(echo "$native") <(echo "$web") || true
  exit 1
fi
echo "$web" | grep "^level "
"$root/scripts/check_replay.sh" web "$root/build" "$root/build-web"
step "browser test (headless Chromium, touch)"
# Screenshots of each step stay in build-web/browser-test/.
node "$root/scripts/web_test.mjs" "$root/build-web"
node "$root/bench/web_frame.mjs" "$root/build-web" --frames 5  # the browser frame bench, briefly
step "sanitizer build (Debug, ASan + UBSan)"
# Debug leaves NDEBUG undefined, so asserts and the GL error checks run. -O0 compiles in half
# the time of -O1 (CMakeLists.txt keeps the core and the solvers at -O1, so the sanitized
# physics tests stay quick); line tables (-g1) are all a sanitizer report needs.
"$root/scripts/build.sh" "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g1 -O0" \
  -DPOSEGAME_SANITIZE=ON -DPOSEGAME_BENCH=OFF -DPOSEGAME_WERROR=ON
step "sanitizer tests"
# The GL driver and D-Bus keep a few allocations for the process; tests/lsan.supp names them.
# The sanitizer's record of the GL driver's dynamic thread-local storage goes stale in the
# windowed runs and its exit scan then crashes; not intercepting __tls_get_addr avoids that.
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0" \
  run_suite "$root/build-asan"
step ""
echo "== all tests passed"
