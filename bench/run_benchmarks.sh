#!/bin/sh
# The figures of docs/performance.md, from one run on this machine:
#   sh bench/run_benchmarks.sh [BUILD]        (BUILD defaults to build)
# runs the Google Benchmark targets (on the simulated PC, over the Linux program's
# file services on a real directory, and the PNG's compression), drift-render
# against ansilove on the same files (alternating run by run, medians) and on a
# folder of 300 pictures (drift-render -o against ansilove once per file with
# xargs -P, on BENCH_JOBS processors, by default every one), the peak resident
# sizes of drift-render, ansilove and drift viewing a picture in a terminal and in
# its window, and reads the DOS executable's size report. Writes
# BUILD/bench/figures/figures.md, with the raw measurements beside it. A measurement whose program is not built here is
# reported as missing, not left out silently.
set -e
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build}" && pwd)
out=$build/bench/figures
rm -rf "$out"
mkdir -p "$out/pictures" "$out/renders"

"$build/bench/bench_pictures" "$out/pictures"
for picture in "$here"/../art/*.ANS; do
    if [ -f "$picture" ]; then cp "$picture" "$out/pictures/"; fi
done

echo "== benchmarks"
# BENCH_ART: a folder of art packs (by default the one beside the project's
# checkout, when there is one); every ANSI file in it is measured in place, by
# the benchmarks here and by drift-render below.
art=${BENCH_ART:-$here/../../shared/art-packs}
DRIFT_BENCH_ART=$art DRIFT_BENCH_PER_FILE=$out "$build/bench/drift_benchmarks" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    --benchmark_out="$out/benchmarks.json" --benchmark_out_format=json
"$build/bench/drift_host_benchmarks" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    --benchmark_out="$out/host_benchmarks.json" --benchmark_out_format=json
"$build/bench/drift_png_benchmarks" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    --benchmark_out="$out/png_benchmarks.json" --benchmark_out_format=json

render=$(find "$build" -type f -name drift-render -perm -u+x | head -n 1)
drift=$(find "$build" -type f -name drift -perm -u+x | head -n 1)

echo "== drift-render and ansilove, in turn on the same files"
if [ -n "$render" ] && command -v ansilove > /dev/null; then
    python3 "$here/compare_renderers.py" "$render" "$out/renders" "$out/renders.json" "$out"/pictures/*.ANS
    echo "== drift-render's start-up on a tiny file, against ansilove"
    # BENCH_OTHER_RENDER: NAME=PATH of another drift-render (a build from before a
    # change) measured in the same run.
    python3 "$here/compare_startup.py" "$out/startup" "$out/startup.json" "$render" ${BENCH_OTHER_RENDER:-}
    echo "== a folder of pictures: drift-render -o against ansilove once per file"
    python3 "$here/compare_archive.py" "$render" "$out/pictures/archive" "$out/archive-renders" "$out/archive.json" \
        ${BENCH_JOBS:-}
else
    echo "Not measured: drift-render or ansilove is missing." | tee "$out/render-missing.txt"
fi

echo "== drift-render over real art, read where it lies, and the generated folder"
if [ -n "$render" ] && command -v ansilove > /dev/null; then
    folders="generated=$out/pictures/archive"
    if [ -d "$art" ]; then folders="art=$art $folders"; fi
    python3 "$here/render_art_folder.py" "$render" "$out/art-renders" "$out/art-folder.json" $folders
fi

echo "== peak resident sizes"
big=$out/pictures/ART255.ANS
tall=$out/pictures/TRUE3000.ANS
if [ -n "$render" ]; then
    /usr/bin/time -f "%M %x" -o "$out/rss-drift-render.txt" "$render" "$big" "$out/renders/rss.drift.png" > /dev/null
    /usr/bin/time -f "%M %x" -o "$out/rss-drift-render-tall.txt" "$render" "$tall" "$out/renders/rss-tall.drift.png" \
        > /dev/null
    /usr/bin/time -f "%M %x" -o "$out/rss-drift-render-archive.txt" "$render" -o "$out/renders/rss-archive" \
        "$out"/pictures/archive/*.ANS > /dev/null
fi
if command -v ansilove > /dev/null; then
    /usr/bin/time -f "%M %x" -o "$out/rss-ansilove.txt" ansilove -q -o "$out/renders/rss.ansilove.png" "$big"
    /usr/bin/time -f "%M %x" -o "$out/rss-ansilove-tall.txt" ansilove -q -S -o "$out/renders/rss-tall.ansilove.png" \
        "$tall"
fi
# drift viewing the tall picture in a terminal of 80 x 25 under tmux: a few
# glides, then Esc. The pane must show the picture for the figure to count.
if [ -n "$drift" ] && command -v tmux > /dev/null; then
    socket=drift-bench-$$
    trap 'tmux -L "$socket" kill-server 2> /dev/null || true' EXIT
    tmux -L "$socket" new-session -d -x 80 -y 25 \
        "/usr/bin/time -f '%M %x' -o '$out/rss-drift.txt' env DRIFT_DISPLAY=terminal '$drift' '$big'; sleep 30"
    sleep 2
    for key in PgDn PgDn PgDn End Home; do
        tmux -L "$socket" send-keys "$key"
        sleep 0.5
    done
    tmux -L "$socket" capture-pane -p > "$out/drift-screen.txt"
    tmux -L "$socket" send-keys Escape
    for wait in 1 2 3 4 5 6 7 8 9 10; do
        if [ -s "$out/rss-drift.txt" ]; then break; fi
        sleep 1
    done
    tmux -L "$socket" kill-server 2> /dev/null || true
fi

# And in its SDL window, under Xvfb.
if [ -n "$drift" ] && command -v Xvfb > /dev/null && command -v xdotool > /dev/null; then
    python3 "$here/window_memory.py" "$drift" "$big" "$out/rss-drift-window.txt" || true
fi

# The Linux program's start-up in a terminal and its window's first frame, memory
# and processor share, against their anchors.
echo "== the Linux program: drift --help, the first frame in a terminal, the window"
if [ -n "$drift" ]; then
    python3 "$here/measure_linux_program.py" "$build" "$out/linux-program.json" || true
fi

# DRIFT.EXE's viewer over the real art at a 386's speed, in DOSBox.
echo "== DRIFT.EXE's viewer over real art in DOSBox at cycles=fixed 3000"
tester=$(find "$build" -type f -name DRIFTTST.EXE | head -n 1)
if [ -n "$tester" ] && [ -d "$art" ] && command -v dosbox > /dev/null; then
    python3 "$here/dos_real_art.py" "$tester" "$art" "$out/dos-art.json" || true
else
    echo "Not measured: DRIFTTST.EXE, DOSBox or the art folder is missing." | tee "$out/dos-art-missing.txt"
fi

dos_report=$(find "$build" -type f -name DRIFT.size.txt | head -n 1)
if [ -n "$dos_report" ]; then cp "$dos_report" "$out/dos-size.txt"; fi

python3 "$here/summarise_figures.py" "$out" > "$out/figures.md"
echo "== figures: $out/figures.md"
cat "$out/figures.md"
