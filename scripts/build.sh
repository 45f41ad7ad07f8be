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
if [ -n "${QMB_PCH:-}" ]; then
  options=("-DQMB_PCH=$QMB_PCH")
fi
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} "${launcher[@]}" "${options[@]}" >/dev/null
cmake --build "$BUILD_DIR" -- -j"${JOBS:-$(nproc)}" "$@"
