#!/bin/sh
# Runs one fuzz target for a bounded time:
#   run_fuzz_target.sh PROGRAM WORK SECONDS [LIBFUZZER OPTIONS ...]
# PROGRAM is TARGET_fuzz of the fuzz build; its seeds, its dictionary and the
# pictures that seed it as well come from fuzz/targets.txt. The inputs it finds go
# to WORK/corpus (the seeds are only read); a crash, a broken invariant, an input
# that runs over 10 s or a leak stops it with a failure and leaves the input in
# WORK/artifacts, which a regression test then turns into a regular test.
set -e
program=$1
work=$2
seconds=$3
shift 3
here=$(cd "$(dirname "$0")" && pwd)
target=$(basename "$program" _fuzz)
line=$(grep -E "^$target[[:space:]]" "$here/targets.txt") || {
    echo "run_fuzz_target.sh: $target is not in fuzz/targets.txt" >&2
    exit 2
}
set -- "$@" "$work/corpus" "$here/corpus/$target"
dictionary=$(echo "$line" | awk '{print $2}')
if [ "$dictionary" != "-" ]; then set -- -dict="$here/dictionaries/$dictionary.dict" "$@"; fi
pictures=$(echo "$line" | awk '{print $3}')
case $pictures in
    -) ;;
    build:*) set -- "$@" "$(dirname "$program")/${pictures#build:}" ;;
    *) set -- "$@" "$here/../$pictures" ;;
esac
mkdir -p "$work/corpus" "$work/artifacts"
exec "$program" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$work/artifacts/" "$@"
