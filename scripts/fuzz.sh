#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz/ and runs each for FUZZ_SECONDS
# (default 60) with a seed corpus from tests/fixtures and the inputs that once crashed a target
# (tests/fuzz/<target>/, kept as regression inputs: each run tries them first). Exits non-zero
# when a target crashes or hangs.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${FUZZ_BUILD_DIR:-build-fuzz}
SECONDS_PER_TARGET=${FUZZ_SECONDS:-60}
TARGETS=(fuzz_parser fuzz_formatter fuzz_translator fuzz_plsql fuzz_oci fuzz_dgr)
# Inputs as long as a real script: deep expressions and long lists only show beyond a few KB.
MAX_LEN=${FUZZ_MAX_LEN:-200000}

# Line tables are all a crash report needs; full debug information only when asked (BM_DEBUG_INFO=full).
# Warnings fail the main build (gcc); this build's clang may warn of other things, which do not stop it.
CC=clang CXX=clang++ cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DBM_FUZZ=ON -DBM_BUILD_BENCH=OFF -DBM_WERROR=OFF -DBM_DEBUG_INFO="${BM_DEBUG_INFO:-lines}"
cmake --build "$BUILD_DIR" --parallel "${JOBS:-$(nproc)}" --target "${TARGETS[@]}"

# Seed corpus: the SQL fixtures split into one file per statement, plus the whole files.
SEEDS="$BUILD_DIR/fuzz-seeds"
rm -rf "$SEEDS"
mkdir -p "$SEEDS"
n=0
while IFS= read -r -d '' file; do
  cp "$file" "$SEEDS/file-$n"
  awk -v dir="$SEEDS" -v base="$n" 'BEGIN { RS = ";" } { f = dir "/stmt-" base "-" NR; printf "%s", $0 > f; close(f) }' "$file"
  n=$((n + 1))
done < <(find tests/fixtures -name '*.sql' -print0)

status=0
for target in "${TARGETS[@]}"; do
  corpus="$BUILD_DIR/fuzz-corpus/$target"
  regressions="tests/fuzz/$target"
  mkdir -p "$corpus" "$BUILD_DIR/fuzz-artifacts"
  # A target's own dictionary, else the SQL keywords of the parser's.
  dict=(-dict=tests/sqllang/fuzz_parser.dict)
  for own in tests/*/"$target.dict"; do [ -f "$own" ] && dict=(-dict="$own"); done
  # A target's own seed folder, else the SQL seeds.
  seeds="$SEEDS"
  for own in tests/*/"$target.seeds"; do [ -d "$own" ] && seeds="$own"; done
  seconds=$SECONDS_PER_TARGET
  max_len=$MAX_LEN
  # The diagram file reader is small: a short run with files of a few KB covers it.
  if [ "$target" = fuzz_dgr ]; then
    [ "$seconds" -gt 15 ] && seconds=15
    max_len=4096
  fi
  echo "== $target for ${seconds}s"
  extra=()
  [ -d "$regressions" ] && extra=("$regressions")
  if ! "$BUILD_DIR/fuzz/$target" "$corpus" "$seeds" "${extra[@]}" -max_total_time="$seconds" \
      -max_len="$max_len" "${dict[@]}" \
      -timeout=10 -rss_limit_mb=2048 -artifact_prefix="$BUILD_DIR/fuzz-artifacts/$target-" -print_final_stats=1; then
    echo "== $target failed; see $BUILD_DIR/fuzz-artifacts" >&2
    status=1
  fi
done
exit $status
