#!/usr/bin/env bash
# Sets up the machine, builds everything with AddressSanitizer and UndefinedBehaviorSanitizer,
# and runs every test suite. Extra arguments go to ctest (for instance -R Scene).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/steps.sh

step packages ./scripts/setup.sh

build=build/test
# One compile job a core, but no more than one per 2.5 GB of memory: a sanitized unity batch of
# the larger game files takes a few GB on its own.
jobs=$(nproc)
mem_jobs=$(( $(awk '/MemTotal/ {print int($2 / 1024)}' /proc/meminfo) / 2560 ))
if (( mem_jobs < 1 )); then mem_jobs=1; fi
if (( jobs > mem_jobs )); then jobs=$mem_jobs; fi
# Shared libraries and line-table debug information keep the sanitizer build small on disk
# (statically, every test program carries the whole game); -g1 still gives file:line in reports.
# Unity batches compile each library's sources a few at a time: a third of the compile time.
step configure cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTABLERUN_SANITIZE=ON \
  -DTABLERUN_SHARED_LIBS=ON -DTABLERUN_UNITY=ON \
  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1 -pipe" -DCMAKE_C_FLAGS_DEBUG="-O1 -g1 -pipe" >/dev/null
step build cmake --build "$build" -j "$jobs"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
step test ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --timeout 600 "$@"
