#!/usr/bin/env bash
# Runs clang-tidy (.clang-tidy) over every source of a configured build, warnings as errors:
# check_tidy.sh [BUILD_DIR, default build]. The build folder needs compile_commands.json
# (CMAKE_EXPORT_COMPILE_COMMANDS is on), so run it after scripts/build.sh.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="${1:-$root/build}"
[ -f "$dir/compile_commands.json" ] || { echo "check_tidy: no $dir/compile_commands.json"; exit 1; }
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
# PngFile.cpp compiles the stb image writer, third-party code whose own allocations the
# analyser flags; every other source of ours is checked.
files='^(?!.*/src/platform/app/PngFile\.cpp$).*'
if ! run-clang-tidy -p "$dir" -j "$(nproc)" -quiet "$files" >"$log" 2>&1; then
  grep -E "(warning|error):" "$log" | sort -u || true
  echo "check_tidy: clang-tidy found the problems above"
  exit 1
fi
echo "check_tidy: clean"
