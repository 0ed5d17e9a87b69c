#!/usr/bin/env bash
# Configures and builds one build folder: build.sh DIR [extra cmake options...]
# POSEGAME_BUILD_TARGET builds one target instead of everything (run.sh: the game alone).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="$1"
shift
generator=()
command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
# Every build folder compiles through ccache (scripts/ccache_env.sh), its settings carried by
# the launcher itself so that ninja run by hand gets them too. Objects from a clone at another
# path may name that path as their debug info's working folder; the code is the same.
launcher=()
if command -v ccache >/dev/null 2>&1; then
  # shellcheck source=ccache_env.sh
  source "$root/scripts/ccache_env.sh"
  wrap="env;$(IFS=';'; echo "${ccache_settings[*]}");ccache"
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER:STRING="$wrap" -DCMAKE_C_COMPILER_LAUNCHER:STRING="$wrap")
fi
# Options given are applied to an existing folder too, so a changed build type takes effect;
# a folder configured without the launcher (or with another) takes it up and keeps the rest.
if [ ! -f "$dir/CMakeCache.txt" ] || [ $# -gt 0 ]; then
  cmake -S "$root" -B "$dir" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" "$@"
elif [ ${#launcher[@]} -gt 0 ] &&
  ! grep -qxF "CMAKE_CXX_COMPILER_LAUNCHER:STRING=$wrap" "$dir/CMakeCache.txt"; then
  cmake -S "$root" -B "$dir" "${launcher[@]}"
fi
target=()
[ -n "${POSEGAME_BUILD_TARGET:-}" ] && target=(--target "$POSEGAME_BUILD_TARGET")
cmake --build "$dir" -j "$(nproc)" "${target[@]}"
