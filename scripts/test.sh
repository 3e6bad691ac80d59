#!/usr/bin/env bash
# Installs what the build needs, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${SKIP_INSTALL:-}" != "1" ]; then bash scripts/install-deps.sh; fi
# In CI, the layout of every source first (.clang-format): a quick check that fails early.
if [ "${CI:-}" = "true" ]; then bash scripts/check-format.sh; fi
bash scripts/build.sh
BUILD_DIR=${BUILD_DIR:-build}
ctest --test-dir "$BUILD_DIR" --output-on-failure --parallel "${JOBS:-$(nproc)}"

# In CI, every source compiled alone as well: one that compiles only inside its unity batch fails.
if [ "${CI:-}" = "true" ]; then BUILD_DIR="$BUILD_DIR" python3 scripts/check-standalone.py; fi

# In CI, a short run of every fuzzer as well (clang's libFuzzer), its regression inputs first.
if [ "${CI:-}" = "true" ]; then FUZZ_SECONDS=${FUZZ_SECONDS:-15} bash scripts/fuzz.sh; fi
