"""drift-render against ansilove on the art of a folder, read where it lies: every
file whose name or record makes it XBin, BinaryText, ArtWorx, iCE Draw,
TundraDraw or PCBoard (and, with --ansi, ANSI as well) drawn by both, ansilove
with -t for the format and -S where the file has a SAUCE record. A file draws
identically when ansilove's PNG is drift-render's over the rows ansilove draws
(drift-render draws at least one screen of 25 rows). For the rest it says why:
the width, the height, or which pixels differ, and where the difference lies in
what the file asks (the blink bit, a font of 512 characters, the record's width).

usage: compare_formats.py DRIFT_RENDER FOLDER OUT_DIRECTORY [--ansi] [--json RESULT]
"""
import argparse
import json
import os
import struct
import subprocess
import sys

TYPES = {".xb": "xb", ".bin": "bin", ".adf": "adf", ".idf": "idf", ".tnd": "tnd", ".pcb": "pcb", ".ans": "ans"}


def read_png(path):
    """Width, height and rows of RGB bytes of a PNG, through ImageMagick."""
    size = subprocess.run(["identify", "-format", "%w %h", path], capture_output=True, text=True, errors="replace",
                          check=True)
    width, height = (int(v) for v in size.stdout.split())
    rgb = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], capture_output=True, check=True).stdout
    return width, height, [rgb[y * width * 3:(y + 1) * width * 3] for y in range(height)]


def sauce(data):
    """The record's data type, file type, TInfo1, TFlags; None without one."""
    if len(data) < 128 or data[-128:-123] != b"SAUCE":
        return None
    record = data[-128:]
    return record[94], record[95], struct.unpack("<H", record[96:98])[0], record[105]


def format_of(path, data, record):
    """The format drift chooses for the file, in ansilove's -t words (the same order:
    record, magic, name)."""
    if record:
        if record[0] == 5:
            return "bin"
        if record[0] == 6:
            return "xb"
        if record[0] == 1 and record[1] == 8:
            return "tnd"
        if record[0] == 1 and record[1] == 4:
            return "pcb"
    if data.startswith(b"XBIN\x1a"):
        return "xb"
    if data.startswith(b"\x18TUNDRA24"):
        return "tnd"
    if data.startswith(b"\x041.4"):
        return "idf"
    if record and record[0] == 1:
        return "ans"
    return TYPES.get(os.path.splitext(path)[1].lower(), "ans")


def features(kind, data, record):
    """What the file asks that a difference may come from."""
    found = []
    if kind == "xb" and len(data) >= 11:
        flags = data[10]
        if flags & 0x10:
            found.append("512 characters")
        if not flags & 0x08:
            found.append("blinking (no non-blink flag)")
        found.append("font of %d lines" % data[9] if flags & 0x02 else "no font of its own")
    if kind == "bin" and record:
        if record[2] != record[1] * 2:
            found.append("record's TInfo1 %d against FileType x 2 = %d" % (record[2], record[1] * 2))
        if not record[3] & 1:
            found.append("blinking (no iCE flag)")
    if kind == "bin" and not record:
        found.append("no record: 160 columns, blinking")
    if kind == "tnd":
        found.append("TundraDraw move commands" if b"\x01" in data[9:] else "no move command")
    return found


def compare(render, path, out):
    with open(path, "rb") as f:
        data = f.read()
    record = sauce(data)
    kind = format_of(path, data, record)
    name = os.path.basename(path)
    ours, theirs = os.path.join(out, name + ".drift.png"), os.path.join(out, name + ".ansilove.png")
    entry = {"file": os.path.relpath(path), "format": kind, "asks": features(kind, data, record)}
    drift = subprocess.run([render, path, ours], capture_output=True, text=True, errors="replace", timeout=120)
    if drift.returncode != 0:
        entry["result"] = "drift-render failed: " + drift.stderr.strip()
        return entry
    command = ["ansilove", "-q", "-t", kind] + (["-S"] if record else []) + ["-o", theirs, path]
    ansilove = subprocess.run(command, capture_output=True, text=True, errors="replace", timeout=120)
    if ansilove.returncode != 0 or not os.path.exists(theirs):
        entry["result"] = "ansilove failed: " + (ansilove.stderr or ansilove.stdout).strip().splitlines()[-1:][0]
        return entry
    try:
        (dw, dh, drows), (aw, ah, arows) = read_png(ours), read_png(theirs)
    except subprocess.CalledProcessError:
        entry["result"] = "not compared: ImageMagick reads no image this tall"
        return entry
    if dw != aw:
        entry["result"] = "width differs: drift %d, ansilove %d pixels" % (dw, aw)
        return entry
    if dh < ah or (dh > ah and dh > 25 * 16 and dh > 25 * 19):
        entry["result"] = "height differs: drift %d, ansilove %d scan lines" % (dh, ah)
        if dh < ah:
            return entry
    rows = min(dh, ah)
    differing, places = 0, set()
    for y in range(rows):
        if drows[y] != arows[y]:
            for x in range(aw):
                if drows[y][3 * x:3 * x + 3] != arows[y][3 * x:3 * x + 3]:
                    differing += 1
                    places.add((x, y))
    if differing == 0 and "result" not in entry:
        entry["result"] = "identical"
    elif differing:
        entry["result"] = "%d pixels differ (%s)" % (differing, cause(render, path, out, places, dw))
    return entry


# The glyphs of fonts-pc's VGA font that are not ansilove's.
OTHER_GLYPHS = {96, 102, 118, 250, 254}


def cause(render, path, out, places, width):
    """What the cells under the differing pixels have in common, from drift-render's
    dump: glyphs the two fonts draw differently, the blink bit, or neither."""
    dump_path = os.path.join(out, os.path.basename(path) + ".dump")
    report = subprocess.run([render, "--dump", path, dump_path], capture_output=True, text=True, errors="replace")
    fields = dict(line.split(": ", 1) for line in report.stdout.splitlines() if ": " in line)
    if "columns" not in fields:
        return "cells unknown"
    columns, rows = int(fields["columns"]), int(fields["rows"])
    with open(dump_path, "rb") as f:
        cells = f.read()
    cells = cells[cells.index(b"\n") + 1:]
    cell_width = width // columns
    glyph_rows = int(fields["font"].split("x")[1].split(",")[0]) if fields["font"].startswith("the file's") else 16
    characters, blinking = set(), 0
    for x, y in places:
        at = 2 * ((y // glyph_rows) * columns + x // cell_width)
        if y // glyph_rows >= rows or at + 1 >= len(cells):
            continue
        characters.add(cells[at])
        blinking += cells[at + 1] >= 0x80
    if characters and characters <= OTHER_GLYPHS:
        return "only in glyphs %s, which fonts-pc's VGA font draws otherwise" % sorted(characters)
    if blinking == len(places):
        return "only in cells with the blink bit"
    return "in cells of %d characters" % len(characters)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("render")
    parser.add_argument("folder")
    parser.add_argument("out")
    parser.add_argument("--ansi", action="store_true")
    parser.add_argument("--json")
    arguments = parser.parse_args()
    os.makedirs(arguments.out, exist_ok=True)
    files = []
    for root, _, names in os.walk(arguments.folder):
        for name in sorted(names):
            path = os.path.join(root, name)
            with open(path, "rb") as f:
                data = f.read()
            kind = format_of(path, data, sauce(data))
            extension = os.path.splitext(name)[1].lower()
            if kind != "ans" or (arguments.ansi and extension == ".ans"):
                files.append(path)
    results = [compare(arguments.render, path, arguments.out) for path in sorted(files)]
    summary = {}
    for entry in results:
        counts = summary.setdefault(entry["format"], {"files": 0, "identical": 0})
        counts["files"] += 1
        counts["identical"] += entry["result"] == "identical"
        if entry["result"] != "identical":
            print("%-60s %-4s %s; asks: %s" % (entry["file"][-60:], entry["format"], entry["result"],
                                               ", ".join(entry["asks"]) or "nothing more"))
    for kind, counts in sorted(summary.items()):
        print("%s: %d of %d files draw identically" % (kind, counts["identical"], counts["files"]))
    reasons = {}
    for entry in results:
        if entry["result"] != "identical":
            reason = entry["result"].split(":")[0].split(",")[0]
            if "pixels differ" in entry["result"]:
                detail = entry["result"].split("(", 1)[1]
                reason = ("pixels differ only in glyphs fonts-pc's VGA font draws otherwise"
                          if detail.startswith("only in glyphs") else
                          "pixels differ only in cells with the blink bit" if detail.startswith("only in cells")
                          else "pixels differ in other cells")
            reasons[(entry["format"], reason)] = reasons.get((entry["format"], reason), 0) + 1
    for (kind, reason), count in sorted(reasons.items()):
        print("%s: %d %s" % (kind, count, reason))
    if arguments.json:
        with open(arguments.json, "w") as f:
            json.dump({"summary": summary, "files": results}, f, indent=1)


if __name__ == "__main__":
    sys.exit(main())
