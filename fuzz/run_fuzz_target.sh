#!/bin/sh
# Runs one fuzz target for a bounded time:
#   run_fuzz_target.sh PROGRAM SEEDS WORK SECONDS [MORE_SEEDS ...]
# The inputs it finds go to WORK/corpus (the seeds are only read); a crash, a
# broken invariant, an input that runs over 10 s or a leak stops it with a
# failure and leaves the input in WORK/artifacts, which a regression test then
# turns into a regular test. A target with a dictionary in dictionaries/ gets it.
set -e
program=$1
seeds=$2
work=$3
seconds=$4
shift 4
mkdir -p "$work/corpus" "$work/artifacts"
target=$(basename "$program" _fuzz)
case $target in
    feed_text|load_picture) dictionary=ansi_art ;;
    *) dictionary=$target ;;
esac
dictionary="$(dirname "$0")/dictionaries/$dictionary.dict"
if [ -f "$dictionary" ]; then set -- -dict="$dictionary" "$@"; fi
exec "$program" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$work/artifacts/" "$work/corpus" "$seeds" "$@"
