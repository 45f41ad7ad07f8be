#!/usr/bin/env bash
# long-tests.sh [LOG] [SECONDS]
# Writes tests/long-tests.txt afresh from ctest's log of a whole run (LOG,
# by default build/Testing/Temporary/LastTest.log): every test of that run
# that took SECONDS (1) or more, the longest first, with its time. ./test
# hands the list to ctest as the times of a last run in a build folder that
# has none, so that those tests start first instead of making a tail at the
# run's end. Refresh it after a whole ./test when tests have come, gone or
# changed their time: scripts/long-tests.sh
set -euo pipefail
cd "$(dirname "$0")/.."
log=${1:-"${BUILD_DIR:-build}/Testing/Temporary/LastTest.log"}
least=${2:-1}
[ -r "$log" ] || { echo "no test log at $log" >&2; exit 1; }
list=tests/long-tests.txt
# Each test's entry in the log: "N/M Test: NAME", its output up to
# "<end of output>", then "Test time =   S.SS sec" (as scripts/test-times.sh
# reads it; only the line right after the end of the output is the time).
times=$(awk '
  /^[0-9]+\/[0-9]+ Test: / { name = $0; sub(/^[0-9]+\/[0-9]+ Test: /, "", name); next }
  /^<end of output>$/ { ended = 1; next }
  ended && /^Test time = / { ended = 0; print name, $4 + 0; next }
  { ended = 0 }' "$log")
total=$(wc -l <<<"$times")
[ "$total" -gt 1 ] || { echo "no test times in $log" >&2; exit 1; }
{
  cat <<HEAD
# The tests that took $least s or more in a whole run, with their time in
# seconds there ($total tests, on $(nproc) cores): ./test hands them to ctest as
# the times of a last run where the build folder has none, so that they
# start first. Written by scripts/long-tests.sh from ctest's log of that run;
# a name no longer here only goes unused.
HEAD
  awk -v least="$least" '$2 >= least { printf "%s %.1f\n", $1, $2 }' <<<"$times" | sort -k2,2nr -k1,1 -s
} >"$list.new"
mv "$list.new" "$list"
echo "$(grep -vc '^#' "$list") of $total tests written to $list"
