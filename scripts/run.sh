#!/usr/bin/env bash
# Builds the editor and starts it from the staged program folder. Arguments are passed on (images
# to open).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$here/build}"
bash "$here/scripts/build.sh" gavro
exec "$build/program/gavro" "$@"
