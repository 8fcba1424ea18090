#!/bin/bash
# Builds the benchmarks in Release and runs them all (or those named).
# BENCH_CORE=n runs them on that one core (the build still uses them all);
# BENCH_REPETITIONS=n runs each n times and adds their mean, median, deviation,
# variation, lowest and highest.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

build=build/bench
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DRT_TESTS=ON
cmake --build "$build"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
run=()
if [[ -n ${BENCH_CORE:-} ]]; then run=(taskset -c "$BENCH_CORE"); fi
args=()
if [[ -n ${BENCH_REPETITIONS:-} ]]; then args=(--benchmark_repetitions="$BENCH_REPETITIONS"); fi
for b in "$build"/bench/bench_*; do
  name=$(basename "$b")
  if [[ $# -eq 0 ]] || [[ " $* " == *" ${name#bench_} "* ]]; then
    echo "== $name"
    if [[ $name == bench_running_game ]]; then
      # The whole program in a window, as a player runs it.
      "${run[@]}" xvfb-run -a -s "-screen 0 1024x768x24" env SDL_VIDEODRIVER=x11 "$b" "${args[@]}"
    else
      "${run[@]}" "$b" "${args[@]}"
    fi
  fi
done
