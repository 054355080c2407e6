#!/usr/bin/env python3
"""DRIFT.EXE's viewer on real art at a 386's speed: every ANSI file of a folder of
art, copied at run time under a short name into a scratch folder that DOSBox
mounts as C: (never into the project's tree), loaded by DRIFTTST.EXE /T LIST at
cycles=fixed 3000 and timed by the PC's own timer, clearing included, as the
viewer does it from Enter on. Each file's first screen is timed the same way on a
copy of its text up to where the cursor first leaves the screen's 25 rows.

usage: dos_real_art.py DRIFTTST.EXE ART_FOLDER RESULT.json [CYCLES]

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


def first_screen(text, columns=80):
    """The text up to where the viewer's cursor first goes below the screen's 25th
    row: cells move it on and wrap after the last column, CR and LF (an LF also
    to column 1, as an LF-only file reads) and the cursor sequences as the
    interpreter takes them; colours do not move it."""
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
                column = min(column + count, columns)
            elif final == "D":
                column = max(column - count, 1)
            elif final == "A":
                row = max(row - count, 1)
            elif final == "B":
                row += count
            elif final in "Hf":
                row = max(numbers[0], 1)
                column = max(numbers[1], 1) if len(numbers) > 1 else 1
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
        if row > SCREEN_ROWS:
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


def main():
    files = ansi_files(art)
    scratch = tempfile.mkdtemp(prefix="drift-dos-art-")
    try:
        c, d = os.path.join(scratch, "c"), os.path.join(scratch, "d")
        os.makedirs(os.path.join(c, "ART"))
        os.makedirs(d)
        shutil.copy(tester, os.path.join(d, "DRIFTTST.EXE"))
        lines, facts = [], {}
        for number, path in enumerate(files):
            with open(path, "rb") as f:
                data = f.read()
            short = "F%04d" % number
            with open(os.path.join(c, "ART", short + ".ANS"), "wb") as f:
                f.write(data)
            with open(os.path.join(c, "ART", short + ".1ST"), "wb") as f:
                f.write(first_screen(text_of(data)))
            lines += ["C:\\ART\\%s.ANS" % short, "C:\\ART\\%s.1ST" % short]
            facts[short] = {"file": os.path.relpath(path, art), "bytes": len(text_of(data)),
                            "bells": text_of(data).count(b"\x07")}
        with open(os.path.join(c, "LIST.TXT"), "w") as f:
            f.write("\r\n".join(lines) + "\r\n")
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

    for name, seconds, rows in records[1:]:
        short, kind = os.path.splitext(name.split("\\")[-1])
        fact = facts[short]
        if kind == ".ANS":
            fact["load seconds"], fact["rows"] = seconds, rows
        else:
            fact["first screen seconds"] = seconds
    measured = [f for f in facts.values() if "load seconds" in f and "first screen seconds" in f]
    full = [f for f in measured if f["rows"] >= FULL_ROWS]
    result = {"cycles": cycles, "files": len(files), "measured": len(measured), "clearing seconds": records[0][1],
              "255-row pictures": len(full), "per file": sorted(facts.values(), key=lambda f: f["file"])}
    summarise(result, "255 rows", full, "load seconds", 1)
    summarise(result, "first screen", measured, "first screen seconds", 0.3)
    with open(result_path, "w") as f:
        json.dump(result, f, indent=1)
    for key, value in result.items():
        if key != "per file":
            print("%s: %s" % (key, "%.3f" % value if isinstance(value, float) else value))


if __name__ == "__main__":
    main()
