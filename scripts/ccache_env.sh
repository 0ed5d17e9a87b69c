# The compiler cache's settings, one list for every build folder (build.sh's launcher, web.sh's
# emcc): keyed by the compiler's content (an upgrade misses), paths relative to the checkout
# (a clone elsewhere hits), nothing sloppy. Sourced with $root set to the checkout.
# shellcheck disable=SC2034
ccache_settings=(CCACHE_COMPILERCHECK=content "CCACHE_BASEDIR=$root" CCACHE_NOHASHDIR=1
  CCACHE_SLOPPINESS= "CCACHE_MAXSIZE=${POSEGAME_CCACHE_SIZE:-12G}")
