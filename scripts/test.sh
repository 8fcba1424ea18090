#!/bin/bash
# Builds everything with clang, AddressSanitizer and UndefinedBehaviorSanitizer
# (and libFuzzer coverage), warnings as errors, then runs every test: unit
# tests, the brief fuzz runs and the benchmark smoke runs. Tests that need a real X server get one
# from Xvfb, kept from resetting when its last client leaves (a reset drops
# a test that connects at that moment); the rest run with SDL's dummy drivers.
# With --tsan the same tests are built with ThreadSanitizer instead, in
# build/tsan, which takes several times as long (not part of CI); what the
# OpenMP pool of a system library built without it does with its own
# memory is kept out by tests/tsan-suppressions.txt.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

build=build/test
sanitizers=(-DRT_SANITIZE=ON -DRT_FUZZ=ON)
# A test's time limit ends one that hangs; it measures nothing. The display
# tests run one after another in one shard, which on a busy machine (a load
# average of 25 on eight cores) takes nine minutes.
timeout=1500
if [[ "${1:-}" == --tsan ]]; then
  shift
  build=build/tsan
  # The display tests run one after another in one shard, which under
  # ThreadSanitizer on a busy machine takes up to a quarter of an hour.
  timeout=1800
  tsan="-fsanitize=thread -O1 -fno-omit-frame-pointer"
  sanitizers=(-DRT_SANITIZE=OFF -DRT_FUZZ=OFF "-DCMAKE_CXX_FLAGS=$tsan" "-DCMAKE_C_FLAGS=$tsan"
              -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread -DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=thread)
  export TSAN_OPTIONS="suppressions=$PWD/tests/tsan-suppressions.txt"
fi
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DRT_TESTS=ON -DRT_WERROR=ON "${sanitizers[@]}"
cmake --build "$build"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
xvfb-run -a -s "-screen 0 1024x768x24 -noreset" \
  ctest --test-dir "$build" --output-on-failure --timeout "$timeout" -j "$(nproc)" "$@"
