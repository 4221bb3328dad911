#!/usr/bin/env bash
# Runs every benchmark program of a build folder (./pk bench calls it). Each program prints
# Google Benchmark's report and then its figures, each against a floor measured in the same
# run; the figure blocks are repeated at the end, ready for docs/benchmarks.md.
#   bench/run.sh BUILD_DIR [--only NAME]... [BENCHMARK FLAGS...]
# e.g. bench/run.sh build --only bench_intake --benchmark_repetitions=3
set -euo pipefail
BUILD_DIR=${1:?build folder}
shift || true
only=()
flags=()
while (($#)); do
    if [ "$1" = "--only" ]; then
        only+=("${2:?bench name}")
        shift 2
    else
        flags+=("$1")
        shift
    fi
done
summary=$(mktemp)
log=$(mktemp)
trap 'rm -f "$summary" "$log"' EXIT
for b in "$BUILD_DIR"/bench/bench_*; do
    [ -f "$b" ] && [ -x "$b" ] || continue
    name=$(basename "$b")
    if ((${#only[@]})) && [[ ! " ${only[*]} " == *" $name "* ]]; then
        continue
    fi
    echo "== $name"
    "$b" ${flags[@]+"${flags[@]}"} | tee "$log"
    # The figures block is everything from its header line on.
    sed -n '/^figure /,$p' "$log" >>"$summary"
done
echo
echo "== figures (value / floor = ratio)"
cat "$summary"
