#!/usr/bin/env bash
# Builds SDL2, SDL2_mixer, FreeType, Bullet and SQLite for WebAssembly from Debian's source
# packages, once, into a cache outside the checkout: web_libs.sh prints the prefix they are in.
# The cache folder is named after the compiler's and the packages' versions, so a second run
# (or another checkout) reuses it and a new version builds afresh beside the old.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
# shellcheck source=web_env.sh
source "$root/scripts/web_env.sh"

cache_root="${POSEGAME_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/posegame-web}"
jobs="${POSEGAME_WEB_JOBS:-$(nproc)}"
packages=(libsdl2 libsdl2-mixer freetype bullet sqlite3)

# A private apt configuration with deb-src entries next to the system's deb ones, so fetching
# sources needs neither root nor a change to the machine's own lists.
apt_dir="$cache_root/apt"
mkdir -p "$apt_dir/lists/partial" "$apt_dir/archives/partial" "$apt_dir/sources.list.d"
: >"$apt_dir/sources.list"
for f in /etc/apt/sources.list.d/*.sources; do
  [ -f "$f" ] && sed 's/^Types:.*/Types: deb-src/' "$f" >"$apt_dir/sources.list.d/$(basename "$f")"
done
if [ -f /etc/apt/sources.list ]; then
  sed -n 's/^deb \(.*\)/deb-src \1/p' /etc/apt/sources.list >"$apt_dir/sources.list"
fi
apt_opts=(-o "Dir::Etc::SourceList=$apt_dir/sources.list"
  -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
  -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir"
  -o "Debug::NoLocking=1" -o "APT::Sandbox::User=$(id -un)")
if [ -z "$(ls "$apt_dir/lists" 2>/dev/null | grep Sources || true)" ]; then
  echo "web: reading the source package lists" >&2
  apt-get "${apt_opts[@]}" update -q >&2
fi

versions=""
for p in "${packages[@]}"; do
  v=$(apt-cache "${apt_opts[@]}" showsrc "$p" | sed -n 's/^Version: //p' | sort -V | tail -1)
  [ -n "$v" ] || { echo "web: no source package $p" >&2; exit 1; }
  versions="$versions $p=$v"
done
# recipe: raised whenever the build options below change, so that the cache is rebuilt.
recipe=1
key=$(echo "emcc-$(emcc -dumpversion) recipe-$recipe$versions" | sha1sum | cut -c1-12)
prefix="$cache_root/libs-$key"
# The header-only libraries are the system's own, seen without the rest of /usr/include.
mkdir -p "$prefix/host/include"
for h in nlohmann glm; do ln -sfn "/usr/include/$h" "$prefix/host/include/$h"; done
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

echo "web: cold cache: building libraries (SDL2, SDL2_mixer, FreeType, Bullet, SQLite) into $prefix; this takes several minutes once" >&2
echo "web: versions:$versions" >&2
# Each library leaves a stamp, so a run that was stopped goes on where it was.
work="$prefix/work"
mkdir -p "$work" "$prefix/lib/pkgconfig" "$prefix/include"
if [ ! -f "$work/.sources" ]; then
  (cd "$work" && for p in "${packages[@]}"; do
    apt-get "${apt_opts[@]}" source -q "$p" >&2
  done)
  touch "$work/.sources"
fi
srcdir() { find "$work" -maxdepth 1 -mindepth 1 -type d -name "$1*" | sort | head -1; }

emcmake_build() {
  local name="$1" src="$2"
  shift 2
  [ -f "$prefix/.built-$name" ] && return 0
  echo "web: building $name" >&2
  emcmake cmake -S "$src" -B "$work/build-$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF "$@" >"$work/$name.log" 2>&1 ||
    { tail -30 "$work/$name.log" >&2; exit 1; }
  cmake --build "$work/build-$name" -j "$jobs" >>"$work/$name.log" 2>&1 &&
    cmake --install "$work/build-$name" >>"$work/$name.log" 2>&1 ||
    { tail -30 "$work/$name.log" >&2; exit 1; }
  touch "$prefix/.built-$name"
}

# SDL2 without threads, dynamic loading or the desktop's video drivers: the browser is all it has.
emcmake_build sdl2 "$(srcdir libsdl2-2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
  -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF -DSDL_LOADSO=OFF -DSDL_ATOMIC=OFF
# Only WAV: every sound the game ships is a WAV.
emcmake_build sdl2_mixer "$(srcdir libsdl2-mixer)" -DSDL2_DIR="$prefix/lib/cmake/SDL2" \
  -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
  -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF \
  -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_WAVE=ON
emcmake_build freetype "$(srcdir freetype)" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON \
  -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
emcmake_build bullet "$(srcdir bullet)" -DUSE_DOUBLE_PRECISION=OFF -DBUILD_CPU_DEMOS=OFF \
  -DBUILD_BULLET2_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_UNIT_TESTS=OFF \
  -DBUILD_EXTRAS=OFF -DBUILD_PYBULLET=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF \
  -DINSTALL_LIBS=ON -DINSTALL_CMAKE_FILES=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF

# SQLite: the amalgamation made from the source tree, without threads. One page holds one
# connection to its store, so the WAL index lives in the heap (exclusive locking) and needs
# no shared memory mapping.
if [ ! -f "$prefix/.built-sqlite" ]; then
  echo "web: building sqlite" >&2
  sqlite_src="$(srcdir sqlite3)"
  (mkdir -p "$work/build-sqlite" && cd "$work/build-sqlite" &&
    "$sqlite_src/configure" --disable-tcl >"$work/sqlite.log" 2>&1 &&
    make -j "$jobs" sqlite3.c >>"$work/sqlite.log" 2>&1 &&
    emcc -O2 -c sqlite3.c -o sqlite3.o -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION \
      -DSQLITE_DEFAULT_MEMSTATUS=0 -DSQLITE_DEFAULT_LOCKING_MODE=1 >>"$work/sqlite.log" 2>&1 &&
    emar rcs "$prefix/lib/libsqlite3.a" sqlite3.o && cp sqlite3.h "$prefix/include/") ||
    { tail -30 "$work/sqlite.log" >&2; exit 1; }
  cat >"$prefix/lib/pkgconfig/sqlite3.pc" <<EOF
prefix=$prefix
Name: SQLite
Description: SQL database engine
Version: ${versions##*sqlite3=}
Libs: -L\${prefix}/lib -lsqlite3
Cflags: -I\${prefix}/include
EOF
  touch "$prefix/.built-sqlite"
fi

rm -rf "$work" "$prefix"/.built-*
echo "$versions" >"$prefix/.complete"
echo "$prefix"
