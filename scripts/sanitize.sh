#!/usr/bin/env bash
# Builds the whole project with AddressSanitizer and UndefinedBehaviorSanitizer
# (clang unless CXX says otherwise) in a folder of its own, and runs every test
# under them, offscreen. Exits non-zero on any finding: a memory fault, a leak,
# or undefined behaviour stops the test that meets it, and that test fails.
# Takes about twice as long as ./test; run it before calling a change to a
# window or to a reader of outside data done.
#   scripts/sanitize.sh [ctest arguments...]      e.g. scripts/sanitize.sh -R Schedules
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
export CXX=${CXX:-clang++}
export BUILD_DIR=${BUILD_DIR:-build-asan}

# The compiler and its sanitizer runtimes are not needed by the ordinary build.
if [[ $CXX == clang* ]]; then
  # Each answer is taken whole before it is searched (pipefail: a reader
  # that stops early would fail its writer).
  about=$("$CXX" --version 2>/dev/null || true)
  version=$(sed -n '/clang version [0-9]/{s/.*clang version \([0-9]*\).*/\1/p;q}' <<<"$about")
  runtime=$("$CXX" -print-file-name="libclang_rt.asan-x86_64.a" 2>/dev/null || true)
  if [ -z "$version" ] || [[ $runtime != */* ]]; then
    if [ "$(id -u)" -ne 0 ]; then
      echo "clang and its sanitizer runtimes are missing: install clang and libclang-rt-dev as root" >&2
      exit 1
    fi
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends clang libclang-rt-dev
  fi
fi

# Qt and fontconfig are not instrumented; the few leaks of their own are listed,
# with the reason, in tests/sanitize/lsan.supp. Nothing of the project's is.
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=1:check_initialization_order=1
export LSAN_OPTIONS=suppressions=$root/tests/sanitize/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1:report_error_type=1
export QT_QPA_PLATFORM=offscreen

# The build itself runs the test programs (to list their tests), under the same
# options. With clang it also carries the fuzzing instrumentation, so that
# scripts/fuzz.sh uses the same folder and build.
fuzz=OFF
[[ $CXX == clang* ]] && fuzz=ON
# The time server the tests ask, unpacked into this build folder too.
scripts/unpack-chrony.sh || echo "No chronyd for the time-server test: it is skipped."
QMB_SANITIZE=ON QMB_FUZZ=$fuzz BUILD_TYPE=${BUILD_TYPE:-Debug} scripts/build.sh
cd "$BUILD_DIR"
ctest --output-on-failure -j"${JOBS:-$(nproc)}" "$@"
