#!/usr/bin/env bash
# Builds the program and its tests as a distribution builds a package (a
# Release build with the distribution's compiler flags, assertions off) and
# runs the tests of the file set, the link, the connections and the windows
# on it: the logic as users get it, which the Quick build of ./test (logic
# at -O1, windows and tests at -O0) does not run. Into build-release-check
# (or $BUILD_DIR); ctest arguments pass through:
#   scripts/release-check.sh            # the file set, link and window tests
#   scripts/release-check.sh -R Open    # and only those of them matching Open
# The flags are dpkg-buildflags' where it is installed (Debian's dpkg-dev),
# else Debian's defaults written below; the compiler is g++ where it is
# installed (Debian builds its packages with it), else clang. A warning of
# the compiler in the project's code fails the check.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build-release-check}
if command -v dpkg-buildflags >/dev/null 2>&1; then
  cxxflags="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
  ldflags=$(dpkg-buildflags --get LDFLAGS)
else
  cxxflags="-g -O2 -ffile-prefix-map=$PWD=. -fstack-protector-strong -Wformat -Werror=format-security -Wdate-time -D_FORTIFY_SOURCE=2"
  ldflags="-Wl,-z,relro"
fi
if [ ! -f "$build/CMakeCache.txt" ]; then
  compiler=${CXX:-}
  if [ -z "$compiler" ]; then
    if command -v g++ >/dev/null 2>&1; then compiler=g++; else compiler=clang++; fi
  fi
  # The first configure takes the flags; scripts/build.sh keeps them.
  CXX=$compiler LDFLAGS=$ldflags cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    "-DCMAKE_CXX_FLAGS_RELEASE=$cxxflags -DNDEBUG" >/dev/null
fi
echo "Building into $build: $(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$build/CMakeCache.txt"), $(sed -n 's/^CMAKE_CXX_FLAGS_RELEASE:[A-Z]*=//p' "$build/CMakeCache.txt")"
log=$build/release-check-build.log
mkdir -p "$build"
# Every fiftieth step shown, as a sign of progress; the build's own status
# is the pipeline's (pipefail).
if ! LDFLAGS=$ldflags BUILD_DIR=$build BUILD_TYPE=Release scripts/build.sh 2>&1 | tee "$log" |
  awk '/^\[[0-9]+\/[0-9]+\]/ && ++steps % 50 == 0'; then
  tail -n 40 "$log"
  echo "The Release build failed (above; $log)." >&2
  exit 1
fi
# The compiler's warnings in the project's own sources (not in Qt's or
# GoogleTest's headers), each once.
warnings=$(grep -E "^($PWD/)?(\.\./)*(src|tests)/[^:]+:[0-9]+:[0-9]+: warning:" "$log" | sort -u || true)
if [ -n "$warnings" ]; then
  echo "$warnings"
  echo "The Release build warned $(echo "$warnings" | wc -l) times in the project's code (above)." >&2
  exit 1
fi
export QT_QPA_PLATFORM=offscreen
status=0
cd "$build"
# The test programs' groups of the file set, the link and the connections,
# then the window walks' layout runs.
ctest --output-on-failure -j"$(nproc)" -L '^(fileset|fileset_model|fileset_files|link|connect)$' "$@" || status=$?
ctest --output-on-failure -j"$(nproc)" -R '^(WindowLayout|StateLayout|MainWindowChildren|SmallArea)' "$@" || status=$?
exit "$status"
