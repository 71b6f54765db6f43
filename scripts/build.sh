#!/usr/bin/env bash
# Installs missing packages, configures once and builds incrementally. BUILD_DIR and extra CMake
# options may be passed in the environment (GAVRO_CMAKE_ARGS).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$here/build}"

bash "$here/scripts/install-deps.sh"
mkdir -p "$build"
# One build at a time per build folder: two ninja runs in one folder would corrupt its logs.
exec 9>"$build/.build-lock"
flock 9
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$here" -B "$build" -G Ninja ${GAVRO_CMAKE_ARGS:-}
fi
cmake --build "$build" -- -j"$(nproc)" "$@"
