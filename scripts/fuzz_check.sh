#!/usr/bin/env bash
# Builds the fuzz programs as fuzz/CMakeLists.txt makes them (clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) in a build folder of their own, given as the argument (default
# build-fuzz), and runs each for a few seconds (FUZZ_SECONDS, default 3) from its saved corpus. A
# program that no longer builds, or a crash, a leak or a report of undefined behaviour in those
# seconds, fails the check. The test scripts.FuzzTargetsBuildAndRun of the ordinary build runs it.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$here/build-fuzz}"
[[ "$build" = /* ]] || build="$PWD/$build"
seconds="${FUZZ_SECONDS:-3}"
jobs="$(nproc)"
started=$SECONDS

mkdir -p "$build"
# One build at a time per build folder, as in build.sh.
exec 9>"$build/.build-lock"
flock 9
if [ ! -f "$build/build.ninja" ]; then
  # Unoptimised and without debug information, which halves the build: the check proves that the
  # programs build and run, not how fast they fuzz (a folder for fuzzing keeps RelWithDebInfo).
  CC=clang CXX=clang++ cmake -S "$here" -B "$build" -G Ninja -DGAVRO_FUZZ=ON -DGAVRO_TESTS=OFF \
    -DGAVRO_BENCH=OFF -DGAVRO_FUZZ_SECONDS="$seconds" -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_C_FLAGS_DEBUG=-O0 -DCMAKE_CXX_FLAGS_DEBUG=-O0 >/dev/null
else
  cmake -S "$here" -B "$build" -DGAVRO_FUZZ_SECONDS="$seconds" >/dev/null
fi
cmake --build "$build" --target gavro_fuzz_targets -- -j"$jobs"
built=$SECONDS
# Every program writes what it found into the build folder, never into fuzz/corpus.
ctest --test-dir "$build/fuzz" --output-on-failure -j"$jobs"
echo "fuzz check: built in $((built - started)) s, ran in $((SECONDS - built)) s"
