#!/usr/bin/env bash
# Configures and builds the project into ./build (or $BUILD_DIR).
# The default build type is Quick, the build of ./run and ./test: logic at
# -O1, window code and the tests' own code at -O0 (their few hot parts at
# -Og), assertions kept, no
# debug information (CMakeLists.txt). BUILD_TYPE=Release builds as a
# packager does (the flags of CMAKE_CXX_FLAGS_RELEASE, else CMake's), for an
# install; BUILD_TYPE=RelWithDebInfo (or Debug) with debug information.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
options=()
for option in QMB_SANITIZE QMB_FUZZ; do
  if [ -n "${!option:-}" ]; then
    options+=("-D$option=${!option}")
  fi
done
# A new folder is built with clang where it is installed (scripts/deps.sh
# installs it): with its precompiled headers, which it reads only as far as a
# source needs them, a fresh build takes some 40 % less processor time than
# with g++. CXX=g++ (or another) chooses the compiler. A folder keeps the
# compiler it was first configured with, so a different one needs a folder
# of its own (BUILD_DIR).
cached=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$BUILD_DIR/CMakeCache.txt" 2>/dev/null || true)
if [ -z "${CXX:-}" ] && [ -z "$cached" ] && command -v clang++ >/dev/null 2>&1; then
  CXX=clang++
fi
if [ -n "${CXX:-}" ]; then
  wanted=$(command -v "$CXX")
  if [ -n "$cached" ] && [ "$(readlink -f "$cached")" != "$(readlink -f "$wanted")" ]; then
    echo "$BUILD_DIR was configured with $cached; set BUILD_DIR to build with $CXX" >&2
    exit 1
  fi
  options+=("-DCMAKE_CXX_COMPILER=$wanted")
fi
if command -v ccache >/dev/null 2>&1; then
  # The precompiled headers (cmake/QmbLibrary.cmake) are taken in with
  # -include; ccache caches such compiles when told that their time macros
  # and definitions need no check of their own.
  options+=("-DCMAKE_CXX_COMPILER_LAUNCHER=env;CCACHE_SLOPPINESS=pch_defines,time_macros;ccache")
fi
# The fastest linker at hand: mold, else lld, else the compiler's default;
# the linker flags a packager gives (LDFLAGS) come before it.
for linker in mold lld; do
  if command -v "ld.$linker" >/dev/null 2>&1 || command -v "$linker" >/dev/null 2>&1; then
    options+=("-DCMAKE_EXE_LINKER_FLAGS=${LDFLAGS:+$LDFLAGS }-fuse-ld=$linker")
    break
  fi
done
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-Quick}" "${options[@]}" >/dev/null
cmake --build "$BUILD_DIR" -- -j"${JOBS:-$(nproc)}" "$@"
