#!/usr/bin/env bash
# test-times.sh [LOG] [COUNT]
# The summed time of the tests of ctest's last run and its COUNT (10)
# slowest tests, read from ctest's log of that run (LOG, by default
# build/Testing/Temporary/LastTest.log), so that a change that makes the
# suite dearer shows where; then the GoogleTest cases that were skipped in
# a group of cases that passed (cmake/QmbGroupTests.cmake): CTest counts
# such a group as passed, and a case run alone and skipped as skipped.
set -euo pipefail
log=${1:-"${BUILD_DIR:-build}/Testing/Temporary/LastTest.log"}
count=${2:-10}
[ -r "$log" ] || { echo "no test log at $log" >&2; exit 1; }
# Each test's entry in the log: "N/M Test: NAME", its output up to
# "<end of output>", then "Test time =   S.SS sec". A test's own output may
# hold lines of the same look; only the line right after the end of the
# output is the test's time.
awk -v count="$count" '
  /^[0-9]+\/[0-9]+ Test: / { name = $0; sub(/^[0-9]+\/[0-9]+ Test: /, "", name); next }
  /^<end of output>$/ { ended = 1; next }
  ended && /^Test time = / {
    ended = 0
    t = $4 + 0
    sum += t; n++
    times[n] = t; names[n] = name
    next
  }
  { ended = 0 }
  # A case skipped in the test: gtest ends its case with this line and the
  # time it took (its closing list names it again, without the time).
  # CTest logs a test skipped by its status as passed: a group that passed
  # ran a case that passed too.
  /^\[  SKIPPED \] [^ ]+ \([0-9]+ ms\)$/ { skipped_here = skipped_here " " $4; next }
  /^\[       OK \] [^ ]+ \([0-9]+ ms\)$/ { passed_here = 1; next }
  /^[0-9]+\/[0-9]+ Testing: / { skipped_here = ""; passed_here = 0; next }
  /^Test Passed\.$/ && passed_here {
    m = split(skipped_here, cases, " ")
    for (c = 1; c <= m; c++) skipped[++s] = cases[c]
    skipped_here = ""
    next
  }
  END {
    if (n == 0) { print "no test times in the log"; exit 0 }
    # The slowest first (a selection: count is small).
    for (k = 1; k <= count && k <= n; k++) {
      best = 0
      for (i = 1; i <= n; i++)
        if (!(i in taken) && (best == 0 || times[i] > times[best])) best = i
      taken[best] = 1
      order[k] = best
    }
    printf "Summed test time: %.1f sec over %d tests\n", sum, n
    printf "The %d slowest:\n", (count < n ? count : n)
    for (k = 1; k <= count && k <= n; k++)
      printf "%9.2f sec  %5.1f %%  %s\n", times[order[k]], (sum > 0 ? 100 * times[order[k]] / sum : 0), names[order[k]]
    if (s > 0) {
      printf "Skipped in a group of GoogleTest cases that passed (%d):\n", s
      for (k = 1; k <= s; k++) printf "           %s\n", skipped[k]
    }
  }
' "$log"
