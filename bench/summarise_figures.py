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
    for name in ("benchmarks.json", "host_benchmarks.json", "png_benchmarks.json"):
        if not os.path.exists(os.path.join(figures, name)):
            continue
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
def per_file(name, tsv):
    """The median run of a file-by-file benchmark, with the worst file's name from its table."""
    runs = [b for run_name, b in bench.items() if run_name.split("/")[0] == name]
    if not runs or "folder_ratio" not in runs[0]:
        return None
    rows = [line.split("\t") for line in (read(tsv) or "").splitlines() if not line.startswith("#")]
    runs[0]["worst_file"] = rows[0][4] if rows else "?"
    return runs[0]


art = per_file("BM_FeedText_ArtFolderPerFile", "feed_text.tsv")
load = per_file("BM_LoadPicture_ArtFolderPerFile", "load_picture.tsv")
if art and load:
    print("## Real art: FeedText against libvterm, LoadPicture against FeedText (median of 5 repetitions)")
    print()
    print("Every .ANS file of the art folder (BENCH_ART), read where it lies, up to its 1Ah;")
    print("file by file, the two in turn, each file's best time of several runs. FeedText on the")
    print("VGA's canvas as above, libvterm's time over drift's; LoadPicture's time over FeedText's")
    print("on the full canvas LoadPicture opens, the file loaded as it lies and its text fed, per")
    print("byte with each side's cost of a one-cell picture taken out. Every file's figures:")
    print("feed_text.tsv and load_picture.tsv beside these.")
    print()
    print("| Measure | files | whole folder | median file | worst file | aim |")
    print("|---|---|---|---|---|---|")
    print("| FeedText, libvterm's time / drift's | %d | %.1f x | %.1f x | %.1f x (%s) | 15 x, no file below 5 x |" % (
        art["files"], art["folder_ratio"], art["median_ratio"], art["worst_ratio"], art["worst_file"]))
    print("| LoadPicture per byte / FeedText per byte (each less its one-cell file) | %d | %.2f | %.2f | %.2f (%s) "
          "| 1.05, worst 1.2 |" % (load["files"], 1 / load["folder_ratio"], 1 / load["median_ratio"],
                                   1 / load["worst_ratio"], load["worst_file"]))
    if "fixed_us" in load:
        print("| LoadPicture / FeedText, whole files (the median fixed cost %.2f us) | %d | %.2f | | %.2f | |" % (
            load["fixed_us"], load["files"], 1 / load["whole_folder_ratio"], 1 / load["whole_worst_ratio"]))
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

print("## drift-render's PNG: compression and drawing (median of 5 repetitions)")
print()
print("The lines of a picture as drift-render draws them into the full canvas's PNG: palette")
print("indices, unfiltered, 4 bits a pixel for the art's 16 colours and 1 for the text's 2.")
print()
print("| Picture | compressor | time | compressed |")
print("|---|---|---|---|")
for picture, label in (("Art255", "255 rows of art"), ("Text255", "255 rows of text")):
    for compressor, name in (("Libdeflate1", "libdeflate, level 1"), ("Zlib1", "zlib, level 1"),
                             ("Zlib6", "zlib, level 6 (the default)")):
        b = bench.get("BM_Deflate_%s_%s" % (picture, compressor))
        if b:
            print("| %s (%.0f KB of lines) | %s | %.1f ms | %.0f KB |" % (
                label, b["line_bytes"] / 1000, name, microseconds(b) / 1000, b["compressed_bytes"] / 1000))
draw = bench.get("BM_DrawIndexed_Art255")
if draw:
    print()
    print("Drawing the 255 rows of art into palette indices (2.6 million pixels): %.2f ms." % (
        microseconds(draw) / 1000))
print()

print("## Whole process: drift-render against ansilove, PNG output")
print()
def measured(name):
    """The JSON figures of one comparison, or None, said so, when they were not taken."""
    path = os.path.join(figures, name)
    if os.path.exists(path):
        return json.load(open(path))
    print(read("render-missing.txt") or "Not measured.")
    return None


entries = measured("renders.json")
if entries:
    print("Median wall-clock time of %d runs each (%d for the files above 500 KB), the two programs" % (
        max(e["runs"] for e in entries), min(e["runs"] for e in entries)))
    print("alternating run by run; both follow the record (ansilove with -S) and draw every row.")
    print()
    print("| File | image | drift-render | ansilove | ansilove / drift-render |")
    print("|---|---|---|---|---|")
    for e in entries:
        d, a = e["drift-render"], e["ansilove"]
        size = e.get("drift-render size", "")
        if e.get("ansilove size") and e["ansilove size"] != size:
            size += " (ansilove %s)" % e["ansilove size"]
        print("| %s | %s | %.1f ms | %.1f ms | %.2f |" % (e["picture"], size, d * 1000, a * 1000, a / d))
print()

print("## A folder of pictures: drift-render -o against ansilove once per file")
print()
a = measured("archive.json")
if a:
    print("%d pictures (%.1f MB, `bench/bench_pictures.cpp`), %d processors; median wall-clock time of %d runs," % (
        a["pictures"], a["bytes"] / 1e6, a["jobs"], a["runs"]))
    print("the three taking turns. Images of different sizes from the two programs: %d." % len(a["sizes_differing"]))
    print()
    print("| Run | time | against drift-render -o |")
    print("|---|---|---|")
    base = a["drift-render -o"]
    for name, label in (("drift-render -o", "`drift-render -o DIR` once, %d workers" % a["jobs"]),
                        ("ansilove per file", "`ansilove -S` once per file, `xargs -P %d`" % a["jobs"]),
                        ("drift-render per file", "`drift-render` once per file, `xargs -P %d`" % a["jobs"])):
        print("| %s | %.0f ms | %.2f x |" % (label, a[name] * 1000, a[name] / base))
print()

print("## drift-render over a folder of real art and the generated one")
print()
folders = json.load(open(os.path.join(figures, "art-folder.json"))) if os.path.exists(
    os.path.join(figures, "art-folder.json")) else {}
if not folders:
    print("Not measured: drift-render or ansilove is missing.")
for name, f in folders.items():
    if "per file" not in f:
        continue
    p, o = f["per file"], f["-o"]
    print("%s: %d ANSI files, %.1f MB, read where they lie." % (name, p["files"], f["bytes"] / 1e6))
    print()
    print("| Measure | drift-render | anchor | ratio |")
    print("|---|---|---|---|")
    loads = p["load averages"]
    print("| one process a file, in turn file by file, %d passes at load %.1f to %.1f: the median pass (least, greatest) | %.2f s | ansilove %.2f s | %.3f (%.3f, %.3f) of ansilove's time, aim 0.18 (files: median %.3f, worst %.3f) |" % (
        p["passes"], min(loads), max(loads), p["drift-render seconds"], p["ansilove seconds"],
        p["median pass ratio"], p["least pass ratio"], p["greatest pass ratio"], p["median file ratio"],
        p["worst file ratio"]))
    faults = p["page faults a process"]
    print("| one process a file: page faults a process | %.0f | ansilove %.0f | %.2f |" % (
        faults["drift-render"], faults["ansilove"], faults["drift-render"] / faults["ansilove"]))
    every, one = o["every processor"], o["one processor"]
    print("| `-o`, %d workers: time | %.3f s | ansilove per file on %d processors %.3f s | %.3f |" % (
        o["cores"], every["seconds"], o["cores"], o["ansilove per file, every processor"]["seconds"],
        every["seconds"] / o["ansilove per file, every processor"]["seconds"]))
    print("| `-o`, %d workers: peak resident size | %.1f MB | 40 MB | %.2f |" % (
        o["cores"], every["peak MB"], every["peak MB"] / 40))
    print("| `-o`, %d workers: cores at work | %.1f | `--jobs 1`: %.1f cores, %.3f s | %.2f x the speed |" % (
        o["cores"], every["cores at work"], one["cores at work"], one["seconds"], one["seconds"] / every["seconds"]))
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
rss("rss-drift-render-tall.txt", "drift-render, TRUE3000.ANS (2 MB, 3,000 rows, 24-bit) to PNG")
rss("rss-ansilove-tall.txt", "ansilove, TRUE3000.ANS to PNG")
rss("rss-drift-render-archive.txt", "drift-render -o, the folder of 300 pictures, every processor")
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
print("## The Linux program against its anchors")
print()
program = json.load(open(os.path.join(figures, "linux-program.json"))) if os.path.exists(
    os.path.join(figures, "linux-program.json")) else None
if program is None:
    print("Not measured: drift is missing.")
else:
    def ratio(value, anchor, scale=1.0, unit="ms"):
        if value is None:
            return "| not measured | %g %s | |" % (anchor, unit)
        return "| %.1f %s | %g %s | %.2f |" % (value * scale, unit, anchor, unit, value * scale / anchor)
    print("Medians of many runs, wall clock; the window under Xvfb at 1920x1080, where it")
    print("opens at 1440x800. In a terminal drift loaded: %s." % (
        ", ".join(program["window libraries in a terminal"]) or "none of the window's libraries"))
    print()
    print("| Measure | measured | anchor | ratio |")
    print("|---|---|---|---|")
    print("| `drift --help` " + ratio(program["help"], 2, 1000))
    print("| the first frame in a terminal " + ratio(program["terminal first frame"], 20, 1000))
    window = program.get("window")
    if window:
        print("| the window's first frame, as drift notes it " + ratio(window["first frame"], 50, 1000))
        if "first frame as screenshots see it" in window:
            print("| the same, as screenshots see it " + ratio(window["first frame as screenshots see it"], 50, 1000))
        print("| the window's peak resident size " + ratio(window["peak MB"], 30, 1, "MB"))
        print("| gliding at %s, share of a core " % window["size"] + ratio(window["gliding share"], 5, 1, "%"))
        print()
        print("OpenGL loaded by the window: %s." % ("yes" if window["OpenGL loaded"] else "no"))
print()
print("## DRIFT.EXE's viewer over real art (DOSBox, cycles=fixed 3000)")
print()
dos_art = json.load(open(os.path.join(figures, "dos-art.json"))) if os.path.exists(
    os.path.join(figures, "dos-art.json")) else None
if dos_art is None:
    print("Not measured: DRIFTTST.EXE, DOSBox or the art folder is missing.")
else:
    print("Every ANSI file of the art folder, copied under a short name for the run, cleared and loaded by")
    print("DRIFTTST.EXE /T LIST and timed by the PC's timer, on the canvas of the whole picture (DRIFT.EXE's)")
    print("and on the VGA's (DRIFT /VGA). The aim's load is the text the VGA's 255 rows hold, on the whole")
    print("picture's canvas; the first screen is the text up to where the cursor leaves the 25 rows.")
    print("%d files, %d of them pictures of 255 rows or more (%d reaching the VGA's 255 rows)." % (
        dos_art["measured"], dos_art["255-row pictures"], dos_art.get("255-row pictures on the VGA", 0)))
    print()
    print("| Measure | median | worst | worst / anchor | over the anchor | anchor |")
    print("|---|---|---|---|---|---|")
    for label, words, anchor in (("255 rows", "255 rows loaded (the aim)", 1),
                                 ("own 255 rows", "the picture's own first 255 rows (no aim)", 1),
                                 ("whole picture", "the whole picture (no aim)", 1),
                                 ("VGA 255 rows", "the VGA's 255 rows, `/VGA`", 1),
                                 ("first screen", "the first screen", 0.3),
                                 ("VGA first screen", "the first screen, `/VGA`", 0.3)):
        if label + ": median seconds" not in dos_art:
            continue
        worst = dos_art[label + ": worst seconds"]
        print("| %s | %.3f s | %.3f s (%s) | %.2f | %d | %g s |" % (
            words, dos_art[label + ": median seconds"], worst, dos_art[label + ": worst file"], worst / anchor,
            dos_art["%s: over %g s" % (label, anchor)], anchor))
    if "255 rows: worst file's instructions a byte" in dos_art:
        print()
        print("The worst file of the aim's load takes %.1f instructions a byte." % (
            dos_art["255 rows: worst file's instructions a byte"]))
print()
print("## The DOS executable")
print()
dos = read("dos-size.txt")
print("```\n%s\n```" % dos if dos else "Not measured: no DOS executable in this build.")
