#!/usr/bin/env bash
# Installs missing packages, configures once and builds incrementally. BUILD_DIR and extra CMake
# options may be passed in the environment (GAVRO_CMAKE_ARGS).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$here/build}"

bash "$here/scripts/install-deps.sh"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$here" -B "$build" -G Ninja ${GAVRO_CMAKE_ARGS:-}
fi
cmake --build "$build" -- -j"$(nproc)" "$@"
