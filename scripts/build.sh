#!/usr/bin/env bash
# Configures and builds the project into ./build (or $BUILD_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
launcher=()
if command -v ccache >/dev/null 2>&1; then
  # ccache reuses compilations that read precompiled headers only when it is
  # told to accept them. The launcher carries the setting, so ninja run by
  # hand in the build folder gets it too.
  sloppiness=pch_defines,time_macros,include_file_mtime,include_file_ctime
  launcher=("-DCMAKE_CXX_COMPILER_LAUNCHER=env;CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:+$CCACHE_SLOPPINESS,}$sloppiness;ccache")
fi
options=()
for option in QMB_PCH QMB_SANITIZE QMB_FUZZ; do
  if [ -n "${!option:-}" ]; then
    options+=("-D$option=${!option}")
  fi
done
# CXX=clang++ builds with clang. A folder keeps the compiler it was first
# configured with, so a different one needs a folder of its own (BUILD_DIR).
if [ -n "${CXX:-}" ]; then
  wanted=$(command -v "$CXX")
  cached=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$BUILD_DIR/CMakeCache.txt" 2>/dev/null || true)
  if [ -n "$cached" ] && [ "$(readlink -f "$cached")" != "$(readlink -f "$wanted")" ]; then
    echo "$BUILD_DIR was configured with $cached; set BUILD_DIR to build with $CXX" >&2
    exit 1
  fi
  options+=("-DCMAKE_CXX_COMPILER=$wanted")
fi
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} "${launcher[@]}" "${options[@]}" >/dev/null
cmake --build "$BUILD_DIR" -- -j"${JOBS:-$(nproc)}" "$@"
