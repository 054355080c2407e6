#!/bin/sh
# Every target of fuzz/targets.txt at once, each for RUNS inputs or SECONDS,
# whichever ends first, each keeping what it finds in BUILD/fuzz/work/TARGET/corpus
# and any failing input in .../artifacts; then one line a target with its inputs,
# its rate and any fault:
#   run_fuzz_long.sh BUILD RUNS SECONDS
set -e
here=$(cd "$(dirname "$0")" && pwd)
build=$1
runs=$2
seconds=$3
targets=$(grep -v '^#' "$here/targets.txt" | awk 'NF {print $1}')
status=0
jobs=""
for target in $targets; do
    sh "$here/run_fuzz_target.sh" "$build/fuzz/${target}_fuzz" "$build/fuzz/work/$target" "$seconds" -runs="$runs" \
        > "$build/fuzz/$target.log" 2>&1 &
    jobs="$jobs $!"
done
for job in $jobs; do wait "$job" || status=1; done
for target in $targets; do
    echo "$target: $(grep -E 'stat::number_of_executed_units|stat::average_exec_per_sec|invariant broken|ERROR' \
        "$build/fuzz/$target.log" | tr '\n' ' ')"
done
exit $status
