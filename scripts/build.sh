#!/usr/bin/env bash
# Configures and builds everything into build/ (or $BUILD_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
# CI keeps line tables only (a backtrace still names file and line); BM_DEBUG_INFO=full|lines chooses.
DEBUG_INFO=${BM_DEBUG_INFO:-$([ "${CI:-}" = "true" ] && echo lines || echo full)}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} -DBM_DEBUG_INFO="$DEBUG_INFO" "$@"
cmake --build "$BUILD_DIR" --parallel "${JOBS:-$(nproc)}"
