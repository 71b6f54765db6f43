#!/usr/bin/env bash
# Builds everything and runs every test headless. Unit tests use SDL's dummy video driver; the
# end-to-end tests get a private Xvfb display that this script starts and stops itself.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$here/build}"
# A relative folder is taken from where the script was started, and made whole for the build script
# and for ctest, which runs inside the folder where a relative name no longer leads back to it.
[[ "$build" = /* ]] || build="$PWD/$build"
export BUILD_DIR="$build"
# The layering of the code first: an upward include fails at once, before anything is built; so
# does a loop waiting on the pointer that pumps plainly.
bash "$here/scripts/check_layers.sh"
bash "$here/scripts/check_pointer_waits.sh"
bash "$here/scripts/build.sh"

export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
# Only read by the sanitizer build: leaks inside the X library are not ours to report.
export LSAN_OPTIONS="suppressions=$here/tests/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

xvfb_pid=""
hogs=()
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  for hog in "${hogs[@]}"; do kill "$hog" 2>/dev/null || true; done
}
trap cleanup EXIT
if command -v Xvfb >/dev/null; then
  for n in $(seq 91 140); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then
      # -noreset: the server would otherwise reset whenever its last client leaves and refuse the
      # connections that arrive meanwhile.
      Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
      xvfb_pid=$!
      for _ in $(seq 1 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
      export GAVRO_TEST_DISPLAY=":$n"
      break
    fi
  done
fi

# GAVRO_E2E_STRESS=1 runs the tests beside one busy process per core the script may use: the
# end-to-end tests must then still pass the first time, waiting for the program, never for the clock.
if [ "${GAVRO_E2E_STRESS:-}" = 1 ]; then
  for _ in $(seq 1 "$(nproc)"); do
    bash -c 'while :; do :; done' &
    hogs+=($!)
  done
  echo "stress: ${#hogs[@]} busy processes beside the tests"
fi

# Unit tests run as many at once as there are cores; the end-to-end tests, each a program, its test
# and a share of the X server, take a slot of the resource "display" (RESOURCE_GROUPS, set by
# gavro_tests()), and there are half as many slots as cores, at least 2.
cores="$(nproc)"
slots=$((cores / 2 > 2 ? cores / 2 : 2))
resources="$build/ctest-resources.json"
printf '{"version": {"major": 1, "minor": 0}, "local": [{"display": [{"id": "0", "slots": %d}]}]}\n' \
  "$slots" >"$resources"
ctest --test-dir "$build" --output-on-failure -j"$cores" --resource-spec-file "$resources" --timeout 300 "$@"
