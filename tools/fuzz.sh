#!/usr/bin/env bash
# Runs every fuzz target of out/fuzz/ for SECONDS each (default 60), from its seed corpus in
# tests/fuzz/corpus/ and what its earlier runs found (out/fuzz-runs/NAME/), and prints each
# one's executions, coverage and findings. FUZZ_JOBS=N runs N targets at once (at most 4).
# Findings are the inputs libFuzzer kept in out/fuzz-runs/NAME/ (crash-*, timeout-*, oom-*,
# leak-*); the status is 1 when there is one.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
jobs=${FUZZ_JOBS:-1}
[[ $seconds =~ ^[1-9][0-9]*$ ]] || { echo "usage: tools/fuzz.sh [SECONDS]" >&2; exit 2; }
[[ $jobs =~ ^[1-4]$ ]] || { echo "FUZZ_JOBS must be 1 to 4" >&2; exit 2; }
programs="$top/out/fuzz"
[ -n "$(ls -A "$programs" 2>/dev/null)" ] || { echo "no fuzz targets in $programs: run tools/build.sh" >&2; exit 2; }

run_one() {
  local name=$1 runs="$top/out/fuzz-runs/$1"
  mkdir -p "$runs/corpus"
  "$programs/$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$runs/" -dict="$top/tests/fuzz/quenby.dict" \
    "$runs/corpus" "$top/tests/fuzz/corpus/$name" >"$runs/last.log" 2>&1 || true
}
export -f run_one
export top programs seconds

names=$(ls "$programs")
xargs -P "$jobs" -I{} bash -c 'run_one {}' <<<"$names"

total=0 found=0
printf '%-18s %12s %9s %9s\n' target executions coverage findings
for name in $names; do
  runs="$top/out/fuzz-runs/$name"
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$runs/last.log" | tail -1)
  coverage=$(grep -o 'cov: [0-9]*' "$runs/last.log" | tail -1 | cut -d' ' -f2)
  findings=$(find "$runs" -maxdepth 1 -name 'crash-*' -o -maxdepth 1 -name 'timeout-*' \
               -o -maxdepth 1 -name 'oom-*' -o -maxdepth 1 -name 'leak-*' | wc -l)
  printf '%-18s %12s %9s %9s\n' "$name" "${executions:-?}" "${coverage:-?}" "$findings"
  total=$((total + ${executions:-0})) found=$((found + findings))
done
printf '%-18s %12s %9s %9s\n' total "$total" "" "$found"
[ "$found" -eq 0 ]
