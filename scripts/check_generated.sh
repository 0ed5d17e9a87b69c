#!/usr/bin/env bash
# Runs the generators of tools/ on a copy of the tree and fails when what they write differs
# from the files in the repository: generated assets must be committed as their tools make them.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/tests"
cp -r "$root/tools" "$root/assets" "$work/"
cp -r "$root/tests/data" "$work/tests/"

run() {
  echo "check_generated: $*"
  (cd "$work" && "$@" >/dev/null)
}
run python3 tools/levels/make_levels.py
run python3 tools/character/make_character.py
run python3 tools/character/make_test_levels.py
run python3 tools/confetti/make_confetti.py
run python3 tools/sounds/make_sounds.py
# The font subset needs Noto CJK and fontTools, which the build does not install.
echo "check_generated: skipped tools/fonts/subset.sh (needs fonts-noto-cjk and python3-fonttools)"

if ! diff -r "$root/assets" "$work/assets" || ! diff -r "$root/tests/data" "$work/tests/data"; then
  echo "check_generated: the generators' output differs from the committed files"
  exit 1
fi
echo "check_generated: the generated files match their tools"
