"""A folder of pictures rendered as an art archive is: drift-render -o once for the
whole folder, against ansilove run once per file by xargs -P on the same number of
processors, and, for scale, drift-render run once per file the same way. The
three alternate, run after run. Both programs follow each picture's SAUCE record
(ansilove with -S) and draw every row, so the images are the same size; the
script checks that they are. Writes the median wall-clock times.

usage: compare_archive.py DRIFT_RENDER ARCHIVE_DIRECTORY OUT_DIRECTORY RESULT_JSON [JOBS]
  JOBS: processors to use, by default every one this process may run on
"""
import glob
import json
import os
import shutil
import statistics
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from process_timing import png_size, seconds  # noqa: E402

RUNS = 5

render, archive, out, result_path = sys.argv[1:5]
jobs = int(sys.argv[5]) if len(sys.argv) > 5 else len(os.sched_getaffinity(0))
pictures = sorted(glob.glob(os.path.join(archive, "*.ANS")))
names = [os.path.basename(p) for p in pictures]


def fresh(directory):
    shutil.rmtree(directory, ignore_errors=True)
    os.makedirs(directory)
    return directory


def one_run():
    drift_out = fresh(os.path.join(out, "drift-render -o"))
    return [render, "--jobs", str(jobs), "-o", drift_out] + pictures


def per_file(program):
    """xargs -P: one process per picture, jobs at a time, each writing NAME.ANS.png."""
    target = fresh(os.path.join(out, program))
    if program == "ansilove":
        command = "ansilove -q -S -o '%s'/{}.png {}" % target
    else:
        command = "'%s' {} '%s'/{}.png" % (render, target)
    return ["sh", "-c", "cd '%s' && printf '%%s\\n' %s | xargs -P %d -I{} %s > /dev/null" % (
        archive, " ".join(names), jobs, command)]


contenders = {
    "drift-render -o": one_run,
    "ansilove per file": lambda: per_file("ansilove"),
    "drift-render per file": lambda: per_file("drift-render"),
}
order = list(contenders)
times = {name: [] for name in order}
seconds(contenders[order[0]]())  # a warm-up of the page cache
for run in range(RUNS):
    turn = order[run % len(order):] + order[:run % len(order)]
    for name in turn:
        times[name].append(seconds(contenders[name]()))

# Like for like: the same image sizes from both programs.
differing = [n for n in names
             if png_size(os.path.join(out, "drift-render -o", n[:-4] + ".png"))
             != png_size(os.path.join(out, "ansilove", n + ".png"))]
result = {"pictures": len(pictures), "jobs": jobs, "runs": RUNS,
          "bytes": sum(os.path.getsize(p) for p in pictures), "sizes_differing": differing}
for name in order:
    result[name] = statistics.median(times[name])
    print("%-22s %7.0f ms" % (name, result[name] * 1000))
print("images of different sizes: %d of %d" % (len(differing), len(pictures)))
with open(result_path, "w") as f:
    json.dump(result, f, indent=1)
