#!/usr/bin/env bash
# Builds with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/install-deps.sh
BUILD=build/test
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Debug -DKOTRIL_SANITIZE=ON -DKOTRIL_WERROR=ON -DKOTRIL_BENCH=OFF >/dev/null
cmake --build "$BUILD" -j "$(jobs=$(nproc); echo $((jobs < 8 ? jobs : 8)))"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cd "$BUILD"
ctest --output-on-failure -j "$(jobs=$(nproc); echo $((jobs < 8 ? jobs : 8)))"
