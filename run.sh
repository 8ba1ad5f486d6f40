#!/usr/bin/env bash
# Builds the game and starts it offline: in a window where there is a display, headless otherwise.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/install-deps.sh
BUILD=build/release
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DKOTRIL_TESTS=OFF -DKOTRIL_BENCH=OFF >/dev/null
cmake --build "$BUILD" -j "$(jobs=$(nproc); echo $((jobs < 8 ? jobs : 8)))" --target kotril
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec "$BUILD/kotril" "$@"
else
    exec "$BUILD/kotril" --headless --seconds 12 --screenshots "$BUILD/screens" --screenshot "$BUILD/screenshot.png" "$@"
fi
