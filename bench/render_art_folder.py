"""drift-render over a folder of real art, read where it lies (never copied), and
over the generated folder of bench_pictures, in two measurements:

- one process per file: drift-render against ansilove (-S), every ANSI file of
  the folder in turn, the two programs alternating pass by pass; the median
  pass's total time of each, and the median of the per-file ratios;
- -o: drift-render -o over every file at once, on every processor and on one,
  against ansilove once per file on every processor; each run's wall-clock time,
  peak resident size and processor time (how many cores were at work), the
  contenders alternating run by run.

usage: render_art_folder.py DRIFT_RENDER OUT_DIRECTORY RESULT_JSON NAME=FOLDER...
"""
import concurrent.futures
import glob
import json
import os
import shutil
import statistics
import subprocess
import sys
import time

PASSES = 5  # of the per-file comparison
RUNS = 5  # of each -o contender

render, out, result_path = sys.argv[1:4]
folders = [argument.split("=", 1) for argument in sys.argv[4:]]
cores = len(os.sched_getaffinity(0))


def ansi_files(folder):
    found = []
    for pattern in ("**/*.ans", "**/*.ANS"):
        found += glob.glob(os.path.join(folder, pattern), recursive=True)
    return sorted(set(found))


def fresh(directory):
    shutil.rmtree(directory, ignore_errors=True)
    os.makedirs(directory)
    return directory


def measure(command):
    """Wall-clock seconds, peak resident kilobytes and processor seconds of one run."""
    start = time.perf_counter()
    process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(process.pid, 0)
    wall = time.perf_counter() - start
    return wall, usage.ru_maxrss, usage.ru_utime + usage.ru_stime, os.waitstatus_to_exitcode(status)


def one_process_each(pictures, program, target):
    """Every picture by its own process, one after another: each one's seconds."""
    times = []
    for i, picture in enumerate(pictures):
        png = os.path.join(target, "%d.png" % i)
        command = ([render, picture, png] if program == "drift-render"
                   else ["ansilove", "-q", "-S", "-o", png, picture])
        start = time.perf_counter()
        subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        times.append(time.perf_counter() - start)
    return times


def per_file(pictures, scratch):
    totals = {"drift-render": [], "ansilove": []}
    each = {"drift-render": [[] for _ in pictures], "ansilove": [[] for _ in pictures]}
    order = list(totals)
    for run in range(PASSES + 1):  # the first pass warms the page cache and is not counted
        for program in (order if run % 2 == 0 else order[::-1]):
            times = one_process_each(pictures, program, fresh(os.path.join(scratch, program)))
            if run == 0:
                continue
            totals[program].append(sum(times))
            for i, t in enumerate(times):
                each[program][i].append(t)
    ratios = [statistics.median(d) / statistics.median(a) for d, a in zip(each["drift-render"], each["ansilove"])]
    return {
        "files": len(pictures),
        "passes": PASSES,
        "drift-render seconds": statistics.median(totals["drift-render"]),
        "ansilove seconds": statistics.median(totals["ansilove"]),
        "median file ratio": statistics.median(ratios),
        "worst file ratio": max(ratios),
    }


def ansilove_in_parallel(pictures, target):
    def one(item):
        i, picture = item
        subprocess.run(["ansilove", "-q", "-S", "-o", os.path.join(target, "%d.png" % i), picture],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    start = time.perf_counter()
    with concurrent.futures.ThreadPoolExecutor(max_workers=cores) as pool:
        list(pool.map(one, enumerate(pictures)))
    return time.perf_counter() - start


def batch(pictures, scratch):
    contenders = {
        "every processor": lambda: measure([render, "--jobs", str(cores), "-o",
                                            fresh(os.path.join(scratch, "o"))] + pictures),
        "one processor": lambda: measure([render, "--jobs", "1", "-o", fresh(os.path.join(scratch, "o1"))] + pictures),
        "ansilove per file, every processor": lambda: (ansilove_in_parallel(
            pictures, fresh(os.path.join(scratch, "ansilove"))), 0, 0, 0),
    }
    order = list(contenders)
    runs = {name: [] for name in order}
    contenders[order[0]]()  # warm-up
    for run in range(RUNS):
        for name in order[run % len(order):] + order[:run % len(order)]:
            runs[name].append(contenders[name]())
    result = {"cores": cores, "runs": RUNS}
    for name in order:
        walls = [r[0] for r in runs[name]]
        result[name] = {
            "seconds": statistics.median(walls),
            "peak MB": max(r[1] for r in runs[name]) / 1024,
            "cores at work": statistics.median(r[2] / r[0] for r in runs[name]),
            "exit statuses": sorted(set(r[3] for r in runs[name])),
        }
    return result


results = {}
have_ansilove = shutil.which("ansilove") is not None
for name, folder in folders:
    pictures = ansi_files(folder)
    if not pictures:
        print("%s: no ANSI files in %s" % (name, folder))
        continue
    scratch = fresh(os.path.join(out, name))
    entry = {"folder": name, "bytes": sum(os.path.getsize(p) for p in pictures)}
    if have_ansilove:
        entry["per file"] = per_file(pictures, scratch)
        entry["-o"] = batch(pictures, scratch)
    results[name] = entry
    shutil.rmtree(scratch, ignore_errors=True)
    print(json.dumps(entry, indent=1))
with open(result_path, "w") as f:
    json.dump(results, f, indent=1)
