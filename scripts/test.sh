#!/usr/bin/env bash
# Installs what the build needs, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${SKIP_INSTALL:-}" != "1" ]; then bash scripts/install-deps.sh; fi
bash scripts/build.sh
BUILD_DIR=${BUILD_DIR:-build}
ctest --test-dir "$BUILD_DIR" --output-on-failure --parallel "${JOBS:-$(nproc)}"

# In CI, a short run of every fuzzer as well (clang's libFuzzer), its regression inputs first.
if [ "${CI:-}" = "true" ]; then FUZZ_SECONDS=${FUZZ_SECONDS:-15} bash scripts/fuzz.sh; fi
