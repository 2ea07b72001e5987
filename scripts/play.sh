#!/usr/bin/env bash
# Sets up the machine, builds the game and plays it. Arguments go to the game
# (for instance --scene Demo, --headless --frames 600).
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/setup.sh

build=build/play
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTABLERUN_TESTS=OFF -DTABLERUN_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target tablerun
exec "$build/app/tablerun" "$@"
