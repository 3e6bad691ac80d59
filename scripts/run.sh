#!/usr/bin/env bash
# Installs what the build needs, builds everything, makes sure the built-in server has its demo
# database, and starts Scrivo.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${SKIP_INSTALL:-}" != "1" ]; then bash scripts/install-deps.sh; fi
bash scripts/build.sh
BUILD_DIR=${BUILD_DIR:-build}
bash scripts/demo-database.sh "$BUILD_DIR/bin/localdb"
exec "$BUILD_DIR/bin/Scrivo" "$@"
