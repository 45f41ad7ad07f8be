#!/usr/bin/env bash
# long-tests.sh [LOG] [SECONDS] [CASE_SECONDS]
# Writes tests/long-tests.txt afresh from ctest's log of a whole run (LOG,
# by default build/Testing/Temporary/LastTest.log): every test of that run
# that took SECONDS (1) or more, and every GoogleTest case run in a group
# that took CASE_SECONDS (0.2) or more, the longest first, with its time.
# The build sums its cases' times into each group's time under the name
# the group has when it is made, so a case of a fraction of a second
# counts: a group of many such cases joined from several suites is long
# though no case of it is. ./test
# hands the list to ctest as the times of a last run in a build folder that
# has none, so that those tests start first instead of making a tail at the
# run's end. Refresh it after a whole ./test when tests have come, gone or
# changed their time: scripts/long-tests.sh
set -euo pipefail
cd "$(dirname "$0")/.."
log=${1:-"${BUILD_DIR:-build}/Testing/Temporary/LastTest.log"}
least=${2:-1}
case_least=${3:-0.2}
[ -r "$log" ] || { echo "no test log at $log" >&2; exit 1; }
list=tests/long-tests.txt
# Each test's entry in the log: "N/M Test: NAME", its output up to
# "<end of output>", then "Test time =   S.SS sec" (as scripts/test-times.sh
# reads it; only the line right after the end of the output is the time).
# A test that ran a group of GoogleTest cases (cmake/QmbGroupTests.cmake)
# gives its cases' own times too, from gtest's line at the end of each
# ("[       OK ] CASE (N ms)"): the build reads them to group the cases,
# running the long ones alone.
times=$(awk '
  /^[0-9]+\/[0-9]+ Test: / { name = $0; sub(/^[0-9]+\/[0-9]+ Test: /, "", name); cases = ""; next }
  /^\[ +(OK|FAILED|SKIPPED) +\] [^ ]+ \([0-9]+ ms\)$/ {
    case_time = $0; sub(/.*\(/, "", case_time)
    case_name = $0; sub(/^\[[A-Z ]+\] /, "", case_name); sub(/ .*/, "", case_name)
    cases = cases case_name " " (case_time + 0) / 1000 "\n"
    ended = 0
    next
  }
  /^<end of output>$/ { ended = 1; next }
  ended && /^Test time = / {
    ended = 0
    print name, $4 + 0
    n = split(cases, lines, "\n")
    for (i = 1; i <= n; i++) if (lines[i] != "" && index(lines[i], name " ") != 1) print lines[i], "case"
    next
  }
  { ended = 0 }' "$log")
total=$(awk 'NF == 2' <<<"$times" | wc -l)
[ "$total" -gt 1 ] || { echo "no test times in $log" >&2; exit 1; }
{
  cat <<HEAD
# The tests that took $least s or more in a whole run, and the GoogleTest
# cases of $case_least s or more in a test of several, with their time there
# ($total tests, on $(nproc) cores): ./test hands them to ctest as the times
# of a last run where the build folder has none, so that they start first,
# and the build groups the cases by them (cmake/QmbGroupTests.cmake).
# Written by scripts/long-tests.sh from ctest's log of that run; a name no
# longer here only goes unused.
HEAD
  awk -v least="$least" -v case_least="$case_least" \
    '(NF == 2 && $2 >= least) || (NF == 3 && $2 >= case_least) { printf "%s %.1f\n", $1, $2 }' <<<"$times" |
    sort -k2,2nr -k1,1 -s
} >"$list.new"
mv "$list.new" "$list"
echo "$(awk 'NF == 2 && $2 >= '"$least"'' <<<"$times" | wc -l) of $total tests and $(awk 'NF == 3 && $2 >= '"$case_least"'' <<<"$times" | wc -l) GoogleTest cases of groups written to $list"
