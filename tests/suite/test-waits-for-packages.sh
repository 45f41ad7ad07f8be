#!/usr/bin/env bash
# ./test installs the packages only the tests need while it builds: run in a
# scratch copy with stand-ins for its scripts, a failed install of those
# stops it with that install's output and exit status, a failed build stops
# it with the build's, and the tests run only once both have succeeded.
#   test-waits-for-packages.sh TEST_SCRIPT
set -u
[ $# -eq 1 ] || { echo "usage: test-waits-for-packages.sh TEST_SCRIPT"; exit 2; }
work=$(mktemp -d) || exit 1; trap 'rm -rf "$work"' EXIT
mkdir -p "$work/scripts" "$work/tests" "$work/bin"
cp "$1" "$work/test"
: >"$work/tests/long-tests.txt"
cat >"$work/scripts/deps.sh" <<'STANDIN'
#!/bin/sh
case $1 in
  build) echo "build packages installed" ;;
  rest)
    echo "Installing: strace"
    [ -z "${REST_FAILS:-}" ] || { echo "E: the install went wrong" >&2; exit 100; }
    echo "Unpacked chrony into build/tools/chrony (for the tests only)" ;;
esac
STANDIN
cat >"$work/scripts/build.sh" <<'STANDIN'
#!/bin/sh
[ -z "${BUILD_FAILS:-}" ] || { echo "the build went wrong" >&2; exit 3; }
echo built
STANDIN
printf '#!/bin/sh\n' >"$work/scripts/test-times.sh"
# ctest: says it ran, and passes.
printf '#!/bin/sh\necho "ctest ran"\necho "100%% tests passed, 0 tests failed out of 1"\n' >"$work/bin/ctest"
chmod +x "$work/test" "$work/scripts/"*.sh "$work/bin/ctest"
status=0
run() { PATH="$work/bin:$PATH" "$work/test" >"$work/out" 2>&1; }

REST_FAILS=1 run; got=$?
if [ $got != 100 ] || ! grep -q "the install went wrong" "$work/out" || grep -q "ctest ran" "$work/out"; then
  echo "a failed install of the tests' packages: exit $got, wanted 100, its output shown and no tests:"; cat "$work/out"; status=1
else
  echo "a failed install of the tests' packages stops ./test, its output shown"
fi
rm -rf "$work/build"
BUILD_FAILS=1 run; got=$?
if [ $got != 3 ] || grep -q "ctest ran" "$work/out"; then
  echo "a failed build: exit $got, wanted 3 and no tests:"; cat "$work/out"; status=1
else
  echo "a failed build stops ./test"
fi
rm -rf "$work/build"
run; got=$?
if [ $got != 0 ] || ! grep -q "ctest ran" "$work/out" || ! grep -q "Installed for the tests while building: strace" "$work/out"; then
  echo "both done: exit $got, wanted 0 and the tests run:"; cat "$work/out"; status=1
else
  echo "the tests run once the build and the tests' packages are done"
fi
exit $status
