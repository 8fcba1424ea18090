#!/bin/bash
# Brief fuzz run used as a test:
#   fuzz-run.sh <target> <seed corpus> <seconds> [dictionary]
# Works on a scratch copy of the corpus so the seeds stay as written; a
# finding is kept beside the seeds in findings/. An input fails past
# RT_FUZZ_UNIT_TIMEOUT seconds (10 unless set). The run counts only when
# the fuzzer came to its end and said so ("Done N runs"): a target that ends
# with status 0 in the middle of an input fails the test.
set -euo pipefail
target=$1 seeds=$2 seconds=$3 dict=${4:-}
findings="$(dirname "$seeds")/findings"
mkdir -p "$findings"
scratch=$(mktemp -d)
log=$(mktemp)
trap 'rm -rf "$scratch" "$log"' EXIT
cp -r "$seeds"/. "$scratch"/ 2>/dev/null || true
set +e
"$target" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout="${RT_FUZZ_UNIT_TIMEOUT:-10}" \
  ${dict:+-dict="$dict"} -artifact_prefix="$findings/$(basename "$seeds")-" "$scratch" 2>&1 |
  tee "$log"
status=${PIPESTATUS[0]}
set -e
(( status == 0 )) || exit "$status"
if ! grep -q '^Done [0-9]* runs in ' "$log"; then
  echo "fuzz-run.sh: $target ended with status 0 before the end of its run" >&2
  exit 1
fi
