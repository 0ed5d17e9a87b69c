#!/usr/bin/env bash
# The game in a browser (WebAssembly on WebGL2).
#   web.sh [serve] [--lan]  sets up what is missing, builds, then serves build-web/ on port 8080
#                    (POSEGAME_WEB_PORT) to this machine only, or with --lan to every device on
#                    the network (for a phone), and prints the addresses to open
#   web.sh build     sets up and builds only
#   web.sh libs      sets up and builds the libraries only
#   web.sh test      builds, then tests the server (scripts/web_server_test.mjs) and drives the
#                    page in headless Chromium (scripts/web_test.mjs)
#   web.sh node ARGS builds, then runs the game under Node (e.g. --headless --autoplay)
# The libraries are built once into a cache outside the checkout (scripts/web_libs.sh).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
mode="${1:-serve}"
[ $# -gt 0 ] && shift
build="${POSEGAME_WEB_BUILD:-$root/build-web}"
# shellcheck source=web_env.sh
source "$root/scripts/web_env.sh"

# The compiler, the browser for the test, the tools that unpack and amalgamate the libraries'
# sources.
packages=(emscripten chromium dpkg-dev tcl xz-utils ninja-build cmake)
"$root/scripts/setup.sh" "${packages[@]}"

prefix="$("$root/scripts/web_libs.sh")"
[ "$mode" = libs ] && exit 0
# emcc runs clang through ccache, on the same terms as scripts/build.sh's launcher: keyed by
# the clang binary's content, the options emcc adds and every header's content.
if command -v ccache >/dev/null 2>&1; then
  # shellcheck source=ccache_env.sh
  source "$root/scripts/ccache_env.sh"
  export EM_COMPILER_WRAPPER=ccache "${ccache_settings[@]}"
fi
if [ ! -f "$build/CMakeCache.txt" ] || ! grep -q "POSEGAME_WEB_PREFIX:PATH=$prefix\$" "$build/CMakeCache.txt"; then
  emcmake cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DPOSEGAME_WEB_PREFIX="$prefix" >/dev/null
fi
cmake --build "$build" -j "${POSEGAME_WEB_JOBS:-$(nproc)}"

case "$mode" in
  build) ;;
  serve) exec node "$root/scripts/web_server.mjs" "$build" "${POSEGAME_WEB_PORT:-8080}" "$@" ;;
  test)
    node "$root/scripts/web_server_test.mjs"
    exec node "$root/scripts/web_test.mjs" "$build" "$@" ;;
  node) cd "$build" && exec node --no-experimental-fetch posegame.js "$@" ;;
  *) echo "usage: web.sh [serve|build|test|node ARGS]" >&2; exit 2 ;;
esac
