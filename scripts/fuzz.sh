#!/usr/bin/env bash
# Runs fuzz targets (tests/fuzz) with libFuzzer for a while each.
#   scripts/fuzz.sh TARGET|all [SECONDS]      e.g. scripts/fuzz.sh header 60
# Builds the targets with clang, the sanitizers and libFuzzer in the
# sanitizer build's folder (build-asan, shared with scripts/sanitize.sh). Each
# target keeps its corpus in build-asan/fuzz/corpus/TARGET (seeded from the
# project's set generator on the first run) and leaves any crashing input in
# build-asan/fuzz/findings/TARGET. Prints each target's executions and
# coverage; exits non-zero when a target found something.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
target=${1:?"usage: scripts/fuzz.sh TARGET|all [SECONDS]"}
seconds=${2:-60}
export CXX=${CXX:-clang++}
export BUILD_DIR=${BUILD_DIR:-build-asan}

all=$(sed -n '/^set(QMB_FUZZ_TARGETS/,/)/p' tests/fuzz/CMakeLists.txt | tr -d '()' | sed 's/setQMB_FUZZ_TARGETS//')
if [ "$target" = all ]; then
  targets=$all
else
  targets=$target
fi

export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1
export LSAN_OPTIONS=suppressions=$root/tests/sanitize/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export QT_QPA_PLATFORM=offscreen
export QMB_SHARE_DIR=$root/$BUILD_DIR/share

# NO_BUILD=1 runs the targets as they are built (while the folder builds something else).
if [ -z "${NO_BUILD:-}" ]; then
  QMB_SANITIZE=ON QMB_FUZZ=ON BUILD_TYPE=${BUILD_TYPE:-Debug} scripts/build.sh $(for t in $targets; do echo "fuzz_$t"; done)
fi

status=0
for t in $targets; do
  corpus=$BUILD_DIR/fuzz/corpus/$t
  findings=$BUILD_DIR/fuzz/findings/$t
  log=$BUILD_DIR/fuzz/$t.log
  mkdir -p "$corpus" "$findings"
  seeds=
  [ -z "$(ls -A "$corpus")" ] && seeds=$corpus
  if QMB_FUZZ_SEEDS=$seeds "$BUILD_DIR/tests/fuzz/fuzz_$t" "$corpus" -max_total_time="$seconds" \
       -rss_limit_mb=4096 -timeout=30 -print_final_stats=1 -artifact_prefix="$findings/" >"$log" 2>&1; then
    result=clean
  else
    result="FOUND SOMETHING (see $log and $findings)"
    status=1
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n1)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -n1 | sed 's/cov: //')
  ft=$(grep -o 'ft: [0-9]*' "$log" | tail -n1 | sed 's/ft: //')
  printf '%-20s %10s executions  %6s edges  %6s features  %s\n' "$t" "${runs:-?}" "${cov:-?}" "${ft:-?}" "$result"
done
exit $status
