#!/usr/bin/env bash
# Sets up what is missing, checks the format, builds, runs clang-tidy and every test: the normal
# build, then the same tests in a Debug build (asserts and GL error checks on) under
# AddressSanitizer and UndefinedBehaviorSanitizer. Window tests run under xvfb-run.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"

jobs="$(nproc)"
run_suite() {
  local dir="$1"
  ( cd "$dir" && xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j "$jobs" )
}

step() {
  local now
  now=$(date +%s)
  [ -n "${step_name:-}" ] && echo "== $step_name took $((now - step_start)) s"
  step_name="$1"
  step_start=$now
  [ -n "$step_name" ] && echo "== $step_name"
  return 0
}

step "source checks"
# Quick, and before the build: formatting, the layer table, the stored-settings keys,
# generated assets.
"$root/scripts/check_format.sh"
python3 "$root/scripts/check_layers.py" "$root"
python3 "$root/scripts/check_setting_keys.py" "$root"
"$root/scripts/check_generated.sh"
step "build"
"$root/scripts/build.sh" "$root/build" -DPOSEGAME_WERROR=ON
step "clang-tidy"
"$root/scripts/check_tidy.sh" "$root/build"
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
step "tests"
# Besides the test programs: the source checks' own tests and each benchmark once, briefly.
run_suite "$root/build"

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
step "web build (WebAssembly; the first run on a machine builds the libraries, and says so)"
"$root/scripts/web.sh" build
step "web autoplay under Node"
# The same sources under Node must play every level exactly as the native build does. The
# install's cohort is drawn at random (and the two standard libraries map random numbers to a
# range differently), so the line that reports the draw is left out; the cohort is fixed.
drawn="cohort drawn for this install"
native=$("$root/build/posegame" --headless --autoplay --levels "1-$levels" --cohort HighFrequency \
  2>&1 | grep -v "$drawn")
web=$(cd "$root/build-web" && node --no-experimental-fetch posegame.js --headless --autoplay \
  --levels "1-$levels" --cohort HighFrequency 2>&1 | grep -v "$drawn")
if [ "$native" != "$web" ]; then
  echo "the autoplay under Node differs from the native one:"
  diff <(echo "$native") <(echo "$web") || true
  exit 1
fi
echo "$web" | grep "^level "
step "browser test (headless Chromium, touch)"
# Screenshots of each step stay in build-web/browser-test/.
node "$root/scripts/web_test.mjs" "$root/build-web"
step ""
echo "== all tests passed"
