# Sourced by the web scripts: what Debian's emscripten needs to run at all.
# Its JS optimiser looks for acorn where Debian does not put it.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
