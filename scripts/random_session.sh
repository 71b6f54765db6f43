#!/usr/bin/env bash
# Runs the random session (tests/app/run/random_session_e2e_test.cpp) by hand: the real program
# under seeded random input for as long as asked, on the sanitizer build unless BUILD_DIR names
# another, on an Xvfb display of its own (or GAVRO_TEST_DISPLAY).
#
#   bash scripts/random_session.sh --seed 7 --minutes 10
#   bash scripts/random_session.sh --seed 7 --actions 3000
#   bash scripts/random_session.sh --replay build-asan/artifacts/random_session_seed7.log
#
# The log (every action with the seed and its index), a picture of the window and the program's
# standard error are left in <build>/artifacts/random_session_seed<N>* (random_session_replay* for
# a replay); a replay gives a log's actions again, so a finding is reduced by deleting lines of a
# copy of its log. The exit status is the test's: 0 when the session found nothing.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$here/build-asan}"
[[ "$build" = /* ]] || build="$PWD/$build"

seed="" minutes="" actions="" replay=""
while [ $# -gt 0 ]; do
  case "$1" in
    --seed) seed="$2"; shift 2 ;;
    --minutes) minutes="$2"; shift 2 ;;
    --actions) actions="$2"; shift 2 ;;
    --replay) replay="$(cd "$(dirname "$2")" && pwd)/$(basename "$2")"; shift 2 ;;
    *) echo "usage: $0 [--seed N] [--minutes M | --actions N] [--replay LOG]" >&2; exit 2 ;;
  esac
done
[ -n "$seed" ] || seed="$(date +%s)"
[ -n "$minutes" ] || [ -n "$actions" ] || [ -n "$replay" ] || minutes=5

# The sanitizer build when the folder is new; an existing folder keeps its own options.
if [ ! -f "$build/build.ninja" ] && [ "$build" = "$here/build-asan" ]; then
  export GAVRO_CMAKE_ARGS="-DGAVRO_SANITIZE=ON ${GAVRO_CMAKE_ARGS:-}"
fi
BUILD_DIR="$build" bash "$here/scripts/build.sh" -j"${GAVRO_JOBS:-4}" gavro program_data app_run_e2e_tests

xvfb_pid="" number_file=""
# The exit status stays the test's: under -e a command of the trap that fails would end the script
# with its own status instead.
cleanup() {
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  if [ -n "$number_file" ]; then rm -f "$number_file"; fi
}
trap cleanup EXIT
if [ -z "${GAVRO_TEST_DISPLAY:-}" ]; then
  # The server takes a free display number itself and writes it out.
  number_file="$(mktemp)"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$number_file" >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 1 100); do [ -s "$number_file" ] && break; sleep 0.1; done
  export GAVRO_TEST_DISPLAY=":$(tr -dc 0-9 <"$number_file")"
fi

export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
# A report of undefined behaviour stops the program, so it is a finding like a crash; leaks inside
# the system libraries are not ours.
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
export LSAN_OPTIONS="suppressions=$here/tests/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export GAVRO_RANDOM_SEED="$seed"
[ -z "$minutes" ] || export GAVRO_RANDOM_MINUTES="$minutes"
[ -z "$actions" ] || export GAVRO_RANDOM_ACTIONS="$actions"
[ -z "$replay" ] || export GAVRO_RANDOM_REPLAY="$replay"

echo "random session: seed $seed${minutes:+, $minutes minutes}${actions:+, $actions actions}${replay:+, replay of $replay}" \
     "on $GAVRO_TEST_DISPLAY, build $build"
cd "$build"
status=0
"$build/tests/app_run_e2e_tests" --gtest_filter='RandomSession.SeededInputEndsWithoutACrashOrAHang' || status=$?
exit "$status"
