#!/usr/bin/env bash
# Configures and builds the whole tree into ./build (or $ZEPLINK_BUILD_DIR); with target names
# as arguments, builds just those.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${ZEPLINK_BUILD_DIR:-$here/build}
"$here/scripts/setup-deps.sh"
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$(dirname "$here")}
# Debug information names the build folder; without hashing it, two work trees share the cache.
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-true}
launcher=()
command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}"
fi
targets=()
[ $# -gt 0 ] && targets=(--target "$@")
cmake --build "$build" -j "$(nproc)" "${targets[@]}"
