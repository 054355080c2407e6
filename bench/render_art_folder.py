"""drift-render over a folder of real art, read where it lies (never copied), and
over the generated folder of bench_pictures, in two measurements:

- one process per file: drift-render against ansilove (-S), every ANSI file of
  the folder in turn, the two programs taking turns file by file (which goes
  first changes from file to file and from pass to pass), so that a change in
  the machine's load falls on both alike; of several passes, each pass's ratio
  of the totals, reported as the median pass and the least, with the load
  average each pass ran at; the median and worst of the per-file ratios, and
  the page faults a process of each program;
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


PROGRAMS = ("drift-render", "ansilove")


def command_of(program, picture, png):
    return ([render, picture, png] if program == "drift-render"
            else ["ansilove", "-q", "-S", "-o", png, picture])


def per_file(pictures, scratch):
    each = {program: [[] for _ in pictures] for program in PROGRAMS}
    faults = {program: [] for program in PROGRAMS}  # page faults of each process
    passes = []
    for run in range(PASSES + 1):  # the first pass warms the page cache and is not counted
        targets = {program: fresh(os.path.join(scratch, program)) for program in PROGRAMS}
        totals = {program: 0.0 for program in PROGRAMS}
        for i, picture in enumerate(pictures):
            for program in (PROGRAMS if (i + run) % 2 == 0 else PROGRAMS[::-1]):
                command = command_of(program, picture, os.path.join(targets[program], "%d.png" % i))
                start = time.perf_counter()
                process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                usage = os.wait4(process.pid, 0)[2]
                seconds = time.perf_counter() - start
                totals[program] += seconds
                if run:
                    each[program][i].append(seconds)
                    faults[program].append(usage.ru_minflt + usage.ru_majflt)
        if run:
            passes.append({"drift-render seconds": totals["drift-render"], "ansilove seconds": totals["ansilove"],
                           "ratio": totals["drift-render"] / totals["ansilove"],
                           "load average": os.getloadavg()[0]})
    ratios = [statistics.median(d) / statistics.median(a) for d, a in zip(each["drift-render"], each["ansilove"])]
    median_pass = sorted(passes, key=lambda p: p["ratio"])[len(passes) // 2]
    return {
        "files": len(pictures),
        "passes": PASSES,
        # Of the median pass.
        "drift-render seconds": median_pass["drift-render seconds"],
        "ansilove seconds": median_pass["ansilove seconds"],
        "median pass ratio": median_pass["ratio"],
        "least pass ratio": min(p["ratio"] for p in passes),
        "greatest pass ratio": max(p["ratio"] for p in passes),
        "load averages": [p["load average"] for p in passes],
        "each pass": passes,
        "median file ratio": statistics.median(ratios),
        "worst file ratio": max(ratios),
        "page faults a process": {program: statistics.mean(faults[program]) for program in PROGRAMS},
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
