#!/usr/bin/env python3
"""DRIFT.EXE's viewer on real art at a 386's speed: every ANSI file of a folder of
art, copied at run time under a short name into a scratch folder that DOSBox
mounts as C: (never into the project's tree), loaded by DRIFTTST.EXE /T LIST at
cycles=fixed 3000 and timed by the PC's own timer, clearing included, as the
viewer does it from Enter on. Each file is loaded on both canvases: the VGA's
(DRIFT /VGA, 80 columns and 255 rows in video memory) and the whole picture's in
DOS's memory, as DRIFT.EXE has it. The first screen is timed on each canvas on a
copy of the text up to where the cursor first leaves the screen's 25 rows, and
the whole picture's first 255 rows on a copy up to where it leaves row 255; the
copies keep the file's record, so that the canvas is as wide as the picture.

usage: dos_real_art.py DRIFTTST.EXE ART_FOLDER RESULT.json [CYCLES]

A 255-row picture is one whose rows on the canvas of the whole picture reach 255:
the aim of a second is judged on the load of those 255 rows, the wait before the
user can glide through them; the VGA canvas's load (where it stops at row 255)
and the whole picture's load are reported beside it.

Prints and writes the figures; checks nothing. DOSBox runs without a window
(SDL's dummy drivers), so several runs may go on beside other work."""

import glob
import json
import os
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TIMER_HZ = 1193181
SCREEN_ROWS = 25
FULL_ROWS = 255  # the VGA canvas's rows: a picture that reaches them is a 255-row picture

tester, art, result_path = sys.argv[1:4]
cycles = int(sys.argv[4]) if len(sys.argv) > 4 else 3000


def ansi_files(folder):
    found = []
    for pattern in ("**/*.ans", "**/*.ANS"):
        found += glob.glob(os.path.join(folder, pattern), recursive=True)
    return sorted(set(found))


def text_of(data):
    """The bytes the viewer reads: up to the first 1Ah."""
    end = data.find(b"\x1a")
    return data if end < 0 else data[:end]


def record_columns(data):
    """The canvas's columns on the whole picture: the record's width where it is
    character art's (ASCII, ANSI, ANSiMation) and the canvas takes it, else 80."""
    record = data[-128:]
    if len(record) == 128 and record[:7] == b"SAUCE00" and record[94] == 1 and record[95] <= 2:
        width = struct.unpack("<H", record[96:98])[0]
        if 1 <= width <= 4096:
            return width
    return 80


def cut_at_row(text, last_row, columns):
    """The text up to where the viewer's cursor first goes below row last_row:
    cells move it on and wrap after the last column, CR and LF (an LF also to
    column 1, as an LF-only file reads) and the cursor sequences as the
    interpreter takes them (B and H stop at the screen's 25th row, C past the
    last column lands on column 1 of the row); colours do not move it."""
    row, column, at = 1, 1, 0
    while at < len(text):
        b = text[at]
        if b == 0x1B and text[at + 1:at + 2] == b"[":
            end = at + 2
            while end < len(text) and 0x30 <= text[end] <= 0x3F:
                end += 1
            if end == len(text):
                break
            numbers = [int(part) if part.isdigit() else 0 for part in text[at + 2:end].split(b";")]
            count = max(numbers[0], 1)
            final = chr(text[end])
            if final == "C":
                column += count
                if column > columns:  # past the right edge: column 1 of the same row
                    column = 1
            elif final == "D":
                column = max(column - count, 1)
            elif final == "A":
                row = max(row - count, 1)
            elif final == "B":
                row = min(row + count, SCREEN_ROWS)
            elif final in "Hf":
                row = min(max(numbers[0], 1), SCREEN_ROWS)
                column = min(max(numbers[1], 1) if len(numbers) > 1 else 1, columns)
            at = end + 1
        else:
            if b == 0x0D:
                column = 1
            elif b == 0x0A:
                row, column = row + 1, 1
            elif b == 0x09:
                column = min((column // 8 + 1) * 8, columns)
            elif b not in (0x07, 0x08, 0x0B, 0x0C, 0x1A, 0x1B):
                column += 1
                if column > columns:
                    row, column = row + 1, 1
            at += 1
        if row > last_row:
            return text[:at]
    return text


def timings(raw):
    """SPEED.BIN's records: name, seconds, MaxRow."""
    out, at = [], 0
    while at < len(raw) and raw[at:at + 1] == b"S":
        length = raw[at + 1]
        name = raw[at + 2:at + 2 + length].decode("latin-1")
        at += 2 + length
        assert raw[at:at + 3] == b"D\x06\x00", "a record of another shape"
        counts, rows = struct.unpack("<IH", raw[at + 3:at + 9])
        at += 9
        out.append((name, counts / TIMER_HZ, rows))
    return out


def summarise(result, label, facts, key, aim):
    """The median, the worst and how many are over the aim, of one figure of facts."""
    if not facts:
        return
    seconds = sorted(f[key] for f in facts)
    result[label + ": median seconds"] = statistics.median(seconds)
    result[label + ": worst seconds"] = seconds[-1]
    result[label + ": worst file"] = max(facts, key=lambda f: f[key])["file"]
    result["%s: over %g s" % (label, aim)] = sum(1 for s in seconds if s > aim)


# The copies of each file loaded, by extension: the canvas and what of the text.
# On the VGA's canvas the file itself (loading stops at row 255) and its first
# screen; on the whole picture's the file, its first screen, its first 255 rows
# and, where it is wider than 80 columns, the text the VGA's 255 rows hold.
VGA_COPIES = (".ANS", ".1ST")
FULL_COPIES = (".ANS", ".FST", ".255", ".VGA")


def copies_of(data):
    """Each copy's bytes (the VGA's rows on the whole picture's canvas only where
    they differ from its own 255 rows) and the picture's columns there."""
    text = text_of(data)
    tail = data[len(text):]  # the 1Ah, comments and record
    columns = record_columns(data)
    copies = {
        ".ANS": data,
        ".1ST": cut_at_row(text, SCREEN_ROWS, 80),
        ".FST": cut_at_row(text, SCREEN_ROWS, columns) + tail,
        ".255": cut_at_row(text, FULL_ROWS, columns) + tail,
    }
    if columns != 80:
        copies[".VGA"] = cut_at_row(text, FULL_ROWS, 80) + tail
    return copies, columns


def instructions_a_byte(seconds, count):
    return seconds * cycles * 1000 / count if count else 0


def main():
    files = ansi_files(art)
    scratch = tempfile.mkdtemp(prefix="drift-dos-art-")
    try:
        c, d = os.path.join(scratch, "c"), os.path.join(scratch, "d")
        os.makedirs(os.path.join(c, "ART"))
        os.makedirs(d)
        shutil.copy(tester, os.path.join(d, "DRIFTTST.EXE"))
        vga_lines, full_lines, facts = [], [], {}
        for number, path in enumerate(files):
            with open(path, "rb") as f:
                data = f.read()
            short = "F%04d" % number
            copies, columns = copies_of(data)
            for kind, bytes_ in copies.items():
                with open(os.path.join(c, "ART", short + kind), "wb") as f:
                    f.write(bytes_)
            vga_lines += ["C:\\ART\\%s%s" % (short, kind) for kind in VGA_COPIES]
            full_lines += ["C:\\ART\\%s%s" % (short, kind) for kind in FULL_COPIES if kind in copies]
            facts[short] = {"file": os.path.relpath(path, art), "bytes": len(text_of(data)), "columns": columns,
                            "bytes in the VGA's 255 rows": len(text_of(copies.get(".VGA", copies[".255"]))),
                            "bytes in 255 rows": len(text_of(copies[".255"])),
                            "bells": text_of(data).count(b"\x07")}
        with open(os.path.join(c, "LIST.TXT"), "w") as f:
            f.write("\r\n".join(vga_lines + ["/FULL"] + full_lines) + "\r\n")
        settings = os.path.join(scratch, "speed.conf")
        with open(settings, "w") as f:
            f.write("[cpu]\ncycles=fixed %d\n" % cycles)
        command = ["dosbox", "-conf", os.path.join(ROOT, "tests", "dos", "dosbox_test.conf"), "-conf", settings,
                   "-c", 'mount c "%s"' % c, "-c", 'mount d "%s"' % d, "-c", "d:\\drifttst.exe /T C:\\LIST.TXT",
                   "-c", "exit"]
        environment = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
        subprocess.run(command, env=environment, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       timeout=3600, check=False)
        with open(os.path.join(d, "SPEED.BIN"), "rb") as f:
            records = timings(f.read())
    finally:
        shutil.rmtree(scratch, ignore_errors=True)

    # The VGA's loads come first in the list, then the whole picture's.
    names = {}
    for name, seconds, rows in records[1:]:
        short, kind = os.path.splitext(name.split("\\")[-1])
        canvas = "full" if (short, kind) in names or kind in (".FST", ".255", ".VGA") else "vga"
        names[(short, kind)] = True
        facts[short]["%s %s seconds" % (canvas, kind)] = seconds
        facts[short]["%s %s rows" % (canvas, kind)] = rows
    for fact in facts.values():
        # The names the figures of before had: the VGA canvas's.
        if "vga .ANS seconds" in fact:
            fact["load seconds"], fact["rows"] = fact["vga .ANS seconds"], fact["vga .ANS rows"]
            fact["instructions a byte on the VGA"] = instructions_a_byte(fact["load seconds"],
                                                                        fact["bytes in the VGA's 255 rows"])
        if "vga .1ST seconds" in fact:
            fact["first screen seconds"] = fact["vga .1ST seconds"]
        # The aim's figure: the whole picture's canvas loading what the VGA's 255 rows hold.
        if "full .255 seconds" in fact:
            fact["full .VGA seconds"] = fact.get("full .VGA seconds", fact["full .255 seconds"])
            fact["instructions a byte"] = instructions_a_byte(fact["full .VGA seconds"],
                                                              fact["bytes in the VGA's 255 rows"])
    measured = [f for f in facts.values() if "load seconds" in f and "first screen seconds" in f]
    vga_full = [f for f in measured if f["rows"] >= FULL_ROWS]
    whole = [f for f in facts.values() if "full .ANS seconds" in f and "full .VGA seconds" in f]
    tall = [f for f in whole if f["full .ANS rows"] >= FULL_ROWS]
    result = {"cycles": cycles, "files": len(files), "measured": len(measured), "clearing seconds": records[0][1],
              "255-row pictures": len(tall), "255-row pictures on the VGA": len(vga_full),
              "per file": sorted(facts.values(), key=lambda f: f["file"])}
    summarise(result, "255 rows", tall, "full .VGA seconds", 1)
    summarise(result, "own 255 rows", tall, "full .255 seconds", 1)
    summarise(result, "whole picture", tall, "full .ANS seconds", 1)
    summarise(result, "VGA 255 rows", vga_full, "load seconds", 1)
    summarise(result, "first screen", whole, "full .FST seconds", 0.3)
    summarise(result, "VGA first screen", measured, "first screen seconds", 0.3)
    if tall:
        worst = max(tall, key=lambda f: f["full .VGA seconds"])
        result["255 rows: worst file's instructions a byte"] = worst["instructions a byte"]
    if vga_full:
        worst = max(vga_full, key=lambda f: f["load seconds"])
        result["VGA 255 rows: worst file's instructions a byte"] = worst["instructions a byte on the VGA"]
    with open(result_path, "w") as f:
        json.dump(result, f, indent=1)
    for key, value in result.items():
        if key != "per file":
            print("%s: %s" % (key, "%.3f" % value if isinstance(value, float) else value))


if __name__ == "__main__":
    main()
