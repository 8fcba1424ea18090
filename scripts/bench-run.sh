#!/bin/bash
# Brief benchmark run used as a test:
#   bench-run.sh <benchmark program> [arguments...]
# The run counts only when the program came to its end: its JSON report,
# whose closing brackets are written last, must be whole. A program that
# ends with status 0 in the middle of its benchmarks fails the test.
set -euo pipefail
report=$(mktemp)
trap 'rm -f "$report"' EXIT
status=0
"$@" --benchmark_out="$report" --benchmark_out_format=json || status=$?
(( status == 0 )) || exit "$status"
if [[ "$(tail -n 2 "$report")" != $'  ]\n}' ]]; then
  echo "bench-run.sh: $1 ended with status 0 before the end of its run: its report is cut short" >&2
  exit 1
fi
