#!/usr/bin/env bash
# Runs clang-tidy (.clang-tidy) over every source of a configured build, warnings as errors:
# check_tidy.sh [BUILD_DIR, default build]. The build folder needs compile_commands.json
# (CMAKE_EXPORT_COMPILE_COMMANDS is on), so run it after scripts/build.sh.
# A unit whose preprocessed input, flags, .clang-tidy and clang-tidy version are unchanged since
# it was last clean is skipped (scripts/tidy_cache.py: the cache in ~/.cache/posegame-tidy and
# the committed scripts/tidy_clean_keys.txt, which a clean run rewrites: commit it).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="${1:-$root/build}"
[ -f "$dir/compile_commands.json" ] || { echo "check_tidy: no $dir/compile_commands.json"; exit 1; }
# PngFile.cpp compiles the stb image writer, third-party code whose own allocations the
# analyser flags; every other source of ours is checked.
if ! python3 "$root/scripts/tidy_cache.py" "$dir" --root "$root" \
  --exclude '/src/platform/app/PngFile\.cpp$'; then
  echo "check_tidy: clang-tidy found the problems above"
  exit 1
fi
echo "check_tidy: clean"
