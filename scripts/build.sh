#!/usr/bin/env bash
# Configures and builds one build folder: build.sh DIR [extra cmake options...]
# POSEGAME_BUILD_TARGET builds one target instead of everything (run.sh: the game alone).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="$1"
shift
generator=()
command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
# Options given are applied to an existing folder too, so a changed build type takes effect.
if [ ! -f "$dir/CMakeCache.txt" ] || [ $# -gt 0 ]; then
  cmake -S "$root" -B "$dir" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
fi
target=()
[ -n "${POSEGAME_BUILD_TARGET:-}" ] && target=(--target "$POSEGAME_BUILD_TARGET")
cmake --build "$dir" -j "$(nproc)" "${target[@]}"
