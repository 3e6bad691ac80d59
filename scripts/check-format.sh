#!/usr/bin/env bash
# Checks that every C++ source and header of the tree is laid out as .clang-format says; lists the
# files that are not. `clang-format -i <file>` lays a file out.
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror
echo "every source is formatted"
