#!/usr/bin/env bash
# Sets up the machine, builds everything with AddressSanitizer and UndefinedBehaviorSanitizer,
# and runs every test suite. Extra arguments go to ctest (for instance -R Scene).
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/setup.sh

build=build/test
jobs=$(nproc)
# Shared libraries and line-table debug information keep the sanitizer build small on disk
# (statically, every test program carries the whole game); -g1 still gives file:line in reports.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTABLERUN_SANITIZE=ON -DTABLERUN_SHARED_LIBS=ON \
  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1 -pipe" -DCMAKE_C_FLAGS_DEBUG="-O1 -g1 -pipe" >/dev/null
cmake --build "$build" -j "$jobs"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 600 "$@"
