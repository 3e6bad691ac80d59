#!/usr/bin/env bash
# Measures a cold build: a clean build in a temporary folder with the compiler cache off, held to two
# cores (JOBS, default 2; pinned with taskset when PIN=1, the default), then the tests, then (FUZZ=1)
# the fuzzers' clang build. Prints wall minutes and CPU minutes (user+sys) of each step and the total.
# On a busy machine the wall time swells; CPU minutes divided by JOBS estimates the time on idle cores.
# Each compile and link step's CPU time goes to steps.txt in the build folder; the slowest are listed.
#   KEEP=1 keeps the build folder; TESTS=0 skips the tests; FUZZ=1 adds the fuzz build.
#   CMAKE_ARGS adds configure options, e.g. "-DBM_UNITY=OFF -DBM_LINKER=default" for the build as it was
#   before unity batches and the faster linker (with BM_DEBUG_INFO=full for its full debug information).
set -euo pipefail
cd "$(dirname "$0")/.."
JOBS=${JOBS:-2}
WORK=$(mktemp -d "${TMPDIR:-/tmp}/build-time.XXXXXX")
if [ "${KEEP:-0}" != "1" ]; then trap 'rm -rf "$WORK"' EXIT; fi
export CCACHE_DISABLE=1 JOBS

PINNED=()
if [ "${PIN:-1}" = "1" ] && command -v taskset >/dev/null; then
  PINNED=(taskset -c "$(seq -s, 0 $((JOBS - 1)))")
fi

declare -a NAMES=() WALLS=() CPUS=()
# A compiler and linker launcher that appends each step's CPU seconds and command line to $1.
timed() { echo "/usr/bin/time;-a;-o;$1;-f;%U %S %C"; }
# CPU minutes of the compile and link steps in $1 by kind, then the slowest steps.
summarize() {
  awk '{ cpu = $1 + $2; kind = "compile"
         if ($0 ~ / -o [^ ]*cmake_pch\.hxx\.(gch|pch)/) kind = "pch"
         else if ($0 ~ /mocs_compilation/) kind = "moc"
         else if ($0 !~ / -c /) kind = "link"
         sum[kind] += cpu; n[kind]++ }
       END { for (k in sum) printf "  %-8s %5d steps %8.1f cpu min\n", k, n[k], sum[k] / 60 }' "$1"
  echo "  slowest (cpu s):"
  awk '{ out = "?"; for (i = 4; i < NF; i++) if ($i == "-o") out = $(i + 1); printf "  %7.1f %s\n", $1 + $2, out }' "$1" |
    sort -rn | head -"${TOP:-15}"
}
# step NAME COMMAND...: runs the command, records its wall and CPU seconds (children included).
step() {
  local name=$1; shift
  local t0 c0 t1 c1
  t0=$(date +%s.%N)
  times >"$WORK/times"
  c0=$(cpu_seconds "$WORK/times")
  "$@"
  t1=$(date +%s.%N)
  times >"$WORK/times"
  c1=$(cpu_seconds "$WORK/times")
  NAMES+=("$name")
  WALLS+=("$(echo "$t1 - $t0" | bc)")
  CPUS+=("$(echo "$c1 - $c0" | bc)")
}
# User+sys seconds of the waited-for children in the output of `times` held in file $1. `times` itself
# must run in this shell: a command substitution is a new process whose children have used nothing.
cpu_seconds() {
  tail -1 "$1" | awk '{ s = 0; for (i = 1; i <= 2; i++) { split($i, p, "m"); sub("s", "", p[2]); s += p[1] * 60 + p[2] } print s }'
}
echo "== cold build in $WORK (cache off, $JOBS jobs${PINNED:+, ${PINNED[*]}})"
# shellcheck disable=SC2086  # CMAKE_ARGS is a list of options
step build "${PINNED[@]}" env BUILD_DIR="$WORK/build" bash scripts/build.sh ${CMAKE_ARGS:-} \
  -DCMAKE_CXX_COMPILER_LAUNCHER="$(timed "$WORK/steps.txt")" -DCMAKE_CXX_LINKER_LAUNCHER="$(timed "$WORK/steps.txt")" \
  >"$WORK/build.log"
tail -1 "$WORK/build.log"
if [ "${TESTS:-1}" = "1" ]; then
  step tests "${PINNED[@]}" ctest --test-dir "$WORK/build" --output-on-failure --parallel "$JOBS" \
    >"$WORK/ctest.log" || { tail -30 "$WORK/ctest.log"; echo "== tests failed" >&2; }
  grep -E "tests passed|tests failed" "$WORK/ctest.log" || true
fi
if [ "${FUZZ:-0}" = "1" ]; then
  # As scripts/fuzz.sh configures it.
  step fuzz-build "${PINNED[@]}" env CC=clang CXX=clang++ bash -c \
    'cmake -S . -B "$0" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBM_FUZZ=ON -DBM_BUILD_BENCH=OFF \
       -DBM_DEBUG_INFO=lines -DCMAKE_CXX_COMPILER_LAUNCHER="$1" -DCMAKE_CXX_LINKER_LAUNCHER="$1" >/dev/null &&
     cmake --build "$0" --parallel "$JOBS" --target fuzz_parser fuzz_translator >"$0.log"' \
    "$WORK/build-fuzz" "$(timed "$WORK/steps-fuzz.txt")"
fi

echo "== build steps"; summarize "$WORK/steps.txt"
if [ -f "$WORK/steps-fuzz.txt" ]; then echo "== fuzz build steps"; summarize "$WORK/steps-fuzz.txt"; fi

total_wall=0; total_cpu=0
printf '%-12s %10s %10s %14s\n' step "wall min" "cpu min" "cpu/$JOBS min"
for i in "${!NAMES[@]}"; do
  printf '%-12s %10.1f %10.1f %14.1f\n' "${NAMES[$i]}" "$(echo "${WALLS[$i]} / 60" | bc -l)" \
    "$(echo "${CPUS[$i]} / 60" | bc -l)" "$(echo "${CPUS[$i]} / 60 / $JOBS" | bc -l)"
  total_wall=$(echo "$total_wall + ${WALLS[$i]}" | bc)
  total_cpu=$(echo "$total_cpu + ${CPUS[$i]}" | bc)
done
printf '%-12s %10.1f %10.1f %14.1f\n' total "$(echo "$total_wall / 60" | bc -l)" \
  "$(echo "$total_cpu / 60" | bc -l)" "$(echo "$total_cpu / 60 / $JOBS" | bc -l)"
