#!/bin/bash
# Runs one fuzz target for a long time:
#   scripts/fuzz.sh <name> [seconds] [libFuzzer flags...]
# (default 600 seconds; the flags go to the fuzzer, e.g. -prefer_small=0 so
# that a second worker plays the corpus in another order). Uses the test
# build; findings are written to build/fuzz-findings.
# Targets (fuzz/<name>.cmake): database, stage, player, rkg, code_lang,
# bmp_decoder, wave, midi_file, ogg, game_path, system_ini, x_authority,
# play_stage.
# Besides its seeds, a target plays the seeds of the long runs only
# (fuzz/corpus/<name>-long in the build) when it has them.
set -euo pipefail
cd "$(dirname "$0")/.."
name=${1:?usage: scripts/fuzz.sh <target name> [seconds]}
seconds=${2:-600}
shift $(($# < 2 ? $# : 2))
build=build/test
if [[ ! -x "$build/fuzz/fuzz_$name" ]]; then
  bash scripts/install-deps.sh
  CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DRT_TESTS=ON -DRT_WERROR=ON -DRT_SANITIZE=ON -DRT_FUZZ=ON
fi
cmake --build "$build" --target "fuzz_$name"
# As in the tests' environment (CMakeLists.txt): a leak check that follows
# __tls_get_addr can crash at the end of a run that went well.
export LSAN_OPTIONS=suppressions=$PWD/fuzz/lsan-suppressions.txt:intercept_tls_get_addr=0
mkdir -p build/fuzz-findings "build/fuzz-corpus/$name"
dict=()
if [[ -f "fuzz/$name.dict" ]]; then
  dict=(-dict="fuzz/$name.dict")
fi
corpora=("build/fuzz-corpus/$name" "$build/fuzz/corpus/$name")
if [[ -d "$build/fuzz/corpus/$name-long" ]]; then
  corpora+=("$build/fuzz/corpus/$name-long")
fi
exec "$build/fuzz/fuzz_$name" -max_total_time="$seconds" -rss_limit_mb=2048 "${dict[@]}" \
  -artifact_prefix="build/fuzz-findings/${name}-" \
  "$@" "${corpora[@]}"
