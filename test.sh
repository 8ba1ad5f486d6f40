#!/usr/bin/env bash
# Builds and runs every test twice: with AddressSanitizer and UndefinedBehaviorSanitizer (Debug), then as
# an optimised Release build, so a test that passes only under the sanitizers cannot land.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/install-deps.sh
# Every include points down the layer order (ARCHITECTURE.md); checked before anything is built.
python3 scripts/check_layers.py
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

# shuffled_run DIR: every test once in one process, in shuffled order, so that a test that passes only in a
# process of its own, or only after another test, fails here. KOTRIL_TEST_SEED=N replays the order of seed N.
shuffled_run() {
    local build=$1
    local seed=${KOTRIL_TEST_SEED:-$((RANDOM % 99999 + 1))}
    local log="$build/shuffled-tests.log"
    echo "== $build: every test in one process, shuffled with seed $seed"
    if "$build/tests/kotril_tests" --gtest_shuffle --gtest_random_seed="$seed" >"$log" 2>&1; then
        grep -E '^\[  PASSED  \]' "$log"
        return 0
    fi
    # The output of each failed test, then the end of the run (a crash stops it there).
    awk '/^\[ RUN      \]/ { out = "" } { out = out $0 "\n" } /^\[  FAILED  \] [^ ]+ \(/ { printf "%s", out }' "$log"
    tail -n 30 "$log"
    echo "The shuffled run failed with seed $seed (whole output in $log). Replay with" \
        "KOTRIL_TEST_SEED=$seed ./test.sh, or: $build/tests/kotril_tests --gtest_shuffle --gtest_random_seed=$seed"
    return 1
}

build_and_test build/test -DCMAKE_BUILD_TYPE=Debug -DKOTRIL_SANITIZE=ON -DKOTRIL_WERROR=ON
# Warnings stay warnings here: GCC 12's optimiser reports false -Wrestrict overlaps inside std::string.
build_and_test build/release-test -DCMAKE_BUILD_TYPE=Release -DKOTRIL_SANITIZE=OFF -DKOTRIL_WERROR=OFF -DKOTRIL_TESTS=ON
shuffled_run build/release-test

# The window path by real clicks: SDL's X11 window, its events and the input mapping, which no headless
# test reaches.
echo "== window road"
bash scripts/window_road.sh build/release-test/kotril
