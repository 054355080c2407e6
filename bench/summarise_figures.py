"""Turns the measurements of run_benchmarks.sh into the Markdown of docs/performance.md.

usage: summarise_figures.py FIGURES_DIRECTORY > figures.md
"""
import glob
import json
import os
import platform
import subprocess
import sys

figures = sys.argv[1]


def read(name):
    path = os.path.join(figures, name)
    return open(path).read().strip() if os.path.exists(path) else None


def machine():
    model = "unknown processor"
    for line in open("/proc/cpuinfo"):
        if line.startswith("model name"):
            model = line.split(":", 1)[1].strip()
            break
    cores = os.cpu_count()
    memory = "?"
    for line in open("/proc/meminfo"):
        if line.startswith("MemTotal"):
            memory = "%.0f GiB" % (int(line.split()[1]) / 1024 / 1024)
    return "%s, %d cores, %s, Linux %s" % (model, cores, memory, platform.release())


def commit():
    try:
        return subprocess.check_output(["git", "rev-parse", "--short", "HEAD"], cwd=os.path.dirname(__file__),
                                       stderr=subprocess.DEVNULL).decode().strip()
    except Exception:
        return "unknown"


def medians():
    result = {}
    for name in ("benchmarks.json", "host_benchmarks.json"):
        for b in json.load(open(os.path.join(figures, name)))["benchmarks"]:
            if b.get("aggregate_name") == "median":
                result[b["run_name"]] = b
    return result


def microseconds(b):
    scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}[b["time_unit"]]
    return b["real_time"] * scale


def megabytes(b):
    return b["bytes_per_second"] / 1e6


print("Machine: %s. Commit %s." % (machine(), commit()))
print()
bench = medians()
print("## FeedText against libvterm (median of 5 repetitions)")
print()
print("| Input | drift FeedText | libvterm | ratio |")
print("|---|---|---|---|")
for name, label in (("Art", "255 rows of realistic art, generated"), ("DemoArt", "art/TIDES.ANS (160 rows)"),
                    ("PlainText", "255 rows of plain text")):
    drift = bench["BM_FeedText_" + name]
    vterm = bench["BM_Libvterm_" + name]
    print("| %s | %.0f MB/s | %.0f MB/s | %.1f x |" % (label, megabytes(drift), megabytes(vterm),
                                                      megabytes(drift) / megabytes(vterm)))
print()
print("## Loading, scrolling, catalogue (median of 5 repetitions)")
print()
print("On the simulated PC (its DOS is a table in memory; it records every port write),")
print("and over the Linux program's own file services on a real directory in the")
print("temporary file system and its emulated PC (nothing recorded).")
print()
print("| Benchmark | simulated PC | Linux file services |")
print("|---|---|---|")
print("| LoadPicture, 255-row art (%d bytes) | %.0f us | %.0f us |" % (
    bench["BM_LoadPicture_255Rows"]["file_bytes"], microseconds(bench["BM_LoadPicture_255Rows"]),
    microseconds(bench["BM_Host_LoadPicture_255Rows"])))
print("| one ScrollPicture frame, without the retrace wait | %.1f ns | %.1f ns |" % (
    bench["BM_ScrollPictureFrame"]["per_frame"] * 1e9, bench["BM_Host_ScrollPictureFrame"]["per_frame"] * 1e9))
print("| SetScrollOrigin alone, without the retrace wait | %.1f ns | |" % (bench["BM_SetScrollOrigin"]["per_frame"] * 1e9))
print("| BuildCatalogue, 225 entries (25 directories, 200 files) | %.0f us (descending), %.0f us (shuffled) | %.0f us |" % (
    microseconds(bench["BM_BuildCatalogue_225_Descending"]), microseconds(bench["BM_BuildCatalogue_225_Shuffled"]),
    microseconds(bench["BM_Host_BuildCatalogue_225"])))
print()

print("## Whole process: drift-render against ansilove, PNG output")
print()
renders = os.path.join(figures, "renders.json")
if not os.path.exists(renders):
    print(read("render-missing.txt") or "Not measured.")
else:
    entries = json.load(open(renders))
    print("Median wall-clock time of %d runs each, the two programs alternating run by run." % entries[0]["runs"])
    print()
    print("| File | drift-render | ansilove | ansilove / drift-render |")
    print("|---|---|---|---|")
    for e in entries:
        d, a = e["drift-render"], e["ansilove"]
        print("| %s | %.1f ms | %.1f ms | %.2f |" % (e["picture"], d * 1000, a * 1000, a / d))
print()

print("## Memory")
print()
print("| Program | Peak resident size |")
print("|---|---|")


def rss(name, label):
    text = read(name)
    if text is None:
        print("| %s | not measured |" % label)
        return
    kilobytes, status = text.split()[-2:]
    note = "" if status == "0" else " (exit status %s)" % status
    print("| %s | %.1f MB%s |" % (label, int(kilobytes) / 1024, note))


rss("rss-drift-render.txt", "drift-render, ART255.ANS to PNG")
rss("rss-ansilove.txt", "ansilove, ART255.ANS to PNG")
viewing = read("rss-drift.txt")
if viewing is None:
    print("| drift viewing ART255.ANS in a terminal | not measured: drift or tmux is missing |")
elif viewing.split()[-1] != "0":
    print("| drift viewing ART255.ANS in a terminal | not measured: drift ended with status %s, showing: %s |"
          % (viewing.split()[-1], " ".join((read("drift-screen.txt") or "").split())[:80]))
else:
    rss("rss-drift.txt", "drift viewing ART255.ANS in a terminal")
rss("rss-drift-window.txt", "drift viewing ART255.ANS in its SDL window (Xvfb)")
print()
print("## The DOS executable")
print()
dos = read("dos-size.txt")
print("```\n%s\n```" % dos if dos else "Not measured: no DOS executable in this build.")
