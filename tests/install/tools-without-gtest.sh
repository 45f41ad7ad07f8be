#!/usr/bin/env bash
# After ./run alone, GoogleTest may be missing: a configure without it still
# offers the tools of "Trying it by hand" that need none (scripts/build.sh
# qmbsim link-probe config-report time-probe), and leaves the tests out.
# Only configures, into a scratch folder that starts from what the build's
# configure found about the compiler and the machine
# (configure-as-the-build.sh); nothing is built.
#   tools-without-gtest.sh SOURCE_DIR CXX_COMPILER BUILD_DIR
set -euo pipefail
source_dir=$1
compiler=$2
build=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
command -v ninja >/dev/null 2>&1 || { echo "ninja not found: skipped"; exit 77; }
source "$(dirname "$0")/configure-as-the-build.sh"
seed=$(seed_from_build "$build" "$scratch/build" "$compiler" QMB_SQLITE_HAS_PREUPDATE_HOOK)
cmake "$seed" -S "$source_dir" -B "$scratch/build" -G Ninja -DCMAKE_CXX_COMPILER="$compiler" \
      -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON >"$scratch/configure.log" 2>&1 \
  || { cat "$scratch/configure.log"; fail "the configure without GoogleTest failed"; }
grep -q 'GoogleTest not found: the tests are left out' "$scratch/configure.log" \
  || fail "the configure did not say the tests are left out"
targets=$(ninja -C "$scratch/build" -t targets all)
for tool in program qmbtool manual make-manual-pictures qmbsim link-probe config-report time-probe; do
  grep -q "^$tool: phony\$" <<<"$targets" || fail "no target $tool without GoogleTest"
done
! grep -q '^test_[a-z_]*: phony$' <<<"$targets" || fail "tests are configured without GoogleTest"
echo "without GoogleTest: the program and the tools for trying it by hand, no tests"
