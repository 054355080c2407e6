"""drift-render's start-up: one process per file on a tiny picture, against
ansilove on the same file (and any other drift-render given, such as builds from
before and after a change, each as NAME=PATH), all run in turn with the order
rotating run after run, so that a change in the machine's speed falls on every
program alike. Prints and writes the median wall-clock times.

usage: compare_startup.py OUT_DIRECTORY RESULT_JSON DRIFT_RENDER [NAME=DRIFT_RENDER...]
"""
import json
import os
import statistics
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from process_timing import seconds  # noqa: E402

RUNS = 201
WARMUP = 5

out, result_path, renders = sys.argv[1], sys.argv[2], sys.argv[3:]
os.makedirs(out, exist_ok=True)
picture = os.path.join(out, "TINY.ANS")
with open(picture, "wb") as f:
    f.write(b"\x1b[1;33mdrift\x1b[0m\r\n")

commands = {}
for number, render in enumerate(renders):
    name, _, path = render.rpartition("=") if number else ("", "", render)
    name = name or "drift-render"
    commands[name] = [path, picture, os.path.join(out, "tiny.%d.png" % number)]
commands["ansilove"] = ["ansilove", "-q", "-o", os.path.join(out, "tiny.ansilove.png"), picture]

names = list(commands)
for _ in range(WARMUP):
    for name in names:
        seconds(commands[name])
times = {name: [] for name in names}
for run in range(RUNS):
    shift = run % len(names)
    for name in names[shift:] + names[:shift]:
        times[name].append(seconds(commands[name]))
result = {name: statistics.median(times[name]) for name in names}
result["runs"] = RUNS
for name in names:
    print("%-22s %6.2f ms  (%.2f of ansilove's time)" % (name, result[name] * 1000, result[name] / result["ansilove"]))
with open(result_path, "w") as f:
    json.dump(result, f, indent=1)
