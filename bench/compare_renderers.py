"""drift-render against ansilove, each turning the same pictures into PNGs, run in
turn: for every picture both programs alternate, run after run, so that a change
in the machine's speed falls on both alike. Writes the median wall-clock times.

usage: compare_renderers.py DRIFT_RENDER OUT_DIRECTORY RESULT_JSON PICTURE...
"""
import json
import os
import statistics
import subprocess
import sys
import time

RUNS = 31
WARMUP = 3

render, out, result_path, pictures = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]


def commands(picture):
    name = os.path.basename(picture)
    return {
        "drift-render": [render, picture, os.path.join(out, name + ".drift.png")],
        "ansilove": ["ansilove", "-q", "-o", os.path.join(out, name + ".ansilove.png"), picture],
    }


def seconds(command):
    start = time.perf_counter()
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return time.perf_counter() - start


results = []
for picture in pictures:
    both = commands(picture)
    names = list(both)
    for _ in range(WARMUP):
        for name in names:
            seconds(both[name])
    times = {name: [] for name in names}
    for run in range(RUNS):
        # ABAB... then BABA...: neither always goes first.
        for name in (names if run % 2 == 0 else names[::-1]):
            times[name].append(seconds(both[name]))
    entry = {"picture": os.path.basename(picture), "runs": RUNS}
    for name in names:
        entry[name] = statistics.median(times[name])
    results.append(entry)
    print("%-12s drift-render %6.1f ms  ansilove %6.1f ms" % (entry["picture"], entry["drift-render"] * 1000,
                                                                entry["ansilove"] * 1000))

with open(result_path, "w") as f:
    json.dump(results, f, indent=1)
