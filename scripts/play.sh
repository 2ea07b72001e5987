#!/usr/bin/env bash
# Sets up the machine, builds the game and plays it. Arguments go to the game
# (for instance --scene Demo, --headless --frames 600).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/steps.sh

step packages ./scripts/setup.sh

build=build/play
# Only the game, optimised without debug information, in unity batches: quick to build, fast to run.
step configure cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTABLERUN_UNITY=ON \
  -DTABLERUN_TESTS=OFF -DTABLERUN_BENCH=OFF -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" >/dev/null
step build cmake --build "$build" -j "$(nproc)" --target tablerun
exec "$build/app/tablerun" "$@"
