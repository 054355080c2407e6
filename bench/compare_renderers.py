"""drift-render against ansilove, each turning the same pictures into PNGs, run in
turn: for every picture both programs alternate, run after run, so that a change
in the machine's speed falls on both alike. Both follow the picture's SAUCE record
(ansilove with -S) and draw every row of it, so the images are the same size.
Writes the median wall-clock times and the size of each program's image.

usage: compare_renderers.py DRIFT_RENDER OUT_DIRECTORY RESULT_JSON PICTURE...
"""
import json
import os
import statistics
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from process_timing import png_size, seconds  # noqa: E402

RUNS = 31
RUNS_OF_LARGE_FILES = 7  # files above LARGE_FILE_BYTES, which take a second or so
LARGE_FILE_BYTES = 500_000
WARMUP = 3

render, out, result_path, pictures = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]


def commands(picture):
    name = os.path.basename(picture)
    return {
        "drift-render": ([render, picture, os.path.join(out, name + ".drift.png")],
                         os.path.join(out, name + ".drift.png")),
        "ansilove": (["ansilove", "-q", "-S", "-o", os.path.join(out, name + ".ansilove.png"), picture],
                     os.path.join(out, name + ".ansilove.png")),
    }


results = []
for picture in pictures:
    both = commands(picture)
    names = list(both)
    runs = RUNS_OF_LARGE_FILES if os.path.getsize(picture) > LARGE_FILE_BYTES else RUNS
    for _ in range(WARMUP):
        for name in names:
            seconds(both[name][0])
    times = {name: [] for name in names}
    for run in range(runs):
        # ABAB... then BABA...: neither always goes first.
        for name in (names if run % 2 == 0 else names[::-1]):
            times[name].append(seconds(both[name][0]))
    entry = {"picture": os.path.basename(picture), "runs": runs}
    for name in names:
        entry[name] = statistics.median(times[name])
        entry[name + " size"] = "%dx%d" % png_size(both[name][1])
    results.append(entry)
    print("%-12s drift-render %6.1f ms (%s)  ansilove %6.1f ms (%s)" % (
        entry["picture"], entry["drift-render"] * 1000, entry["drift-render size"], entry["ansilove"] * 1000,
        entry["ansilove size"]))

with open(result_path, "w") as f:
    json.dump(results, f, indent=1)
