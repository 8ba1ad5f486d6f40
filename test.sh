#!/usr/bin/env bash
# Builds and runs every test twice: with AddressSanitizer and UndefinedBehaviorSanitizer (Debug), then as
# an optimised Release build, so a test that passes only under the sanitizers cannot land.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/install-deps.sh
JOBS=$(jobs=$(nproc); echo $((jobs < 8 ? jobs : 8)))
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# build_and_test DIR CMAKE_OPTIONS...
build_and_test() {
    local build=$1
    shift
    echo "== $build"
    cmake -S . -B "$build" "$@" -DKOTRIL_BENCH=OFF >/dev/null
    cmake --build "$build" -j "$JOBS"
    (cd "$build" && ctest --output-on-failure -j "$JOBS")
}

build_and_test build/test -DCMAKE_BUILD_TYPE=Debug -DKOTRIL_SANITIZE=ON -DKOTRIL_WERROR=ON
# Warnings stay warnings here: GCC 12's optimiser reports false -Wrestrict overlaps inside std::string.
build_and_test build/release-test -DCMAKE_BUILD_TYPE=Release -DKOTRIL_SANITIZE=OFF -DKOTRIL_WERROR=OFF -DKOTRIL_TESTS=ON

# The window path by real clicks: SDL's X11 window, its events and the input mapping, which no headless
# test reaches.
echo "== window road"
bash scripts/window_road.sh build/release-test/kotril
