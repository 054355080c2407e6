#!/usr/bin/env python3
"""Figures for drift's SDL window under Xvfb: the time from start to the first
frame of a picture, and the processor time drift (and the X server) take while
a key is awaited, while a picture stands and while it glides: an 80-column
picture on the VGA's canvas (drift --vga), the same on the full canvas, and a
wide, tall picture in 24-bit colours on the full canvas, down and sideways.

usage: bench/measure_sdl_window.py [BUILD_DIRECTORY]   (default: build)

Reports figures; checks nothing. Processor use is the process's user and system
time over the interval, as a share of one core."""

import os
import shutil
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "support"))
sys.path.insert(0, os.path.join(ROOT, "tests", "platform", "host", "window"))
from drift_testing.images import Image  # noqa: E402
from drift_testing.x_session import DriftWindow, XSession  # noqa: E402
from sdl_window_test import made_picture, sauce  # noqa: E402

TICKS = os.sysconf("SC_CLK_TCK")

# The wide picture: as wide as its record says, taller than any screen.
WIDE_COLUMNS, WIDE_ROWS = 160, 300


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS


def share(processes, action, seconds):
    """The processor share of each process while action runs for seconds."""
    before = [cpu_seconds(p.pid) for p in processes]
    start = time.monotonic()
    action(seconds)
    elapsed = time.monotonic() - start
    return [100 * (cpu_seconds(p.pid) - b) / elapsed for p, b in zip(processes, before)]


def idle(seconds):
    time.sleep(seconds)


def report(label, shares):
    print("  %-52s drift %5.1f %%   Xvfb %5.1f %%" % (label, shares[0], shares[1]))


def startup(x, build, art):
    """Seconds from the start of drift until its window shows the top of
    TALL.ANS, and until the window exists."""
    reference = os.path.join(tempfile.mkdtemp(prefix="drift-measure-"), "tall.png")
    render = os.path.join(build, "tools", "drift_render", "drift-render")
    drift = os.path.join(build, "platform", "host", "drift")
    os.system("'%s' --cell-width 8 '%s' '%s' >/dev/null" % (render, os.path.join(art, "TALL.ANS"), reference))
    top = Image.from_file(reference).crop(0, 0, 640, 400)
    shutil.rmtree(os.path.dirname(reference))
    with DriftWindow(x, drift, art, ["TALL.ANS"], cell_width=8) as window:
        mapped = time.monotonic() - window.started
        while True:
            shot = window.screenshot()
            if shot.lines == top.scaled(shot.width // 640).lines:
                return mapped, time.monotonic() - window.started
            if time.monotonic() - window.started > 20:
                return mapped, None


def gliding(x, forward, back):
    """A glide that moves in every frame: forward every 120 ms from the start,
    then back as often. The friction takes back about what each key gives, so
    the view glides at some 3 scan lines (or pixel columns) a frame."""
    def glide(seconds):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            for key in (forward, back):
                x.run("xdotool", "key", "--repeat", "22", "--delay", "120", key)
    return glide


def picture(x, drift, art, label, arguments, sideways):
    """A picture by itself: standing, gliding down and (when it is wider than its
    view) sideways."""
    with DriftWindow(x, drift, art, arguments) as window:
        time.sleep(1.5)
        shot = window.screenshot()
        print("  %s: window %dx%d" % (label, shot.width, shot.height))
        processes = [window.process, x.server]
        report("at rest (frame loop running)", share(processes, idle, 5))
        report("gliding down", share(processes, gliding(x, "Down", "Up"), 10))
        if sideways:
            window.keys("Home")
            report("gliding sideways", share(processes, gliding(x, "Right", "Left"), 10))
        window.keys("Escape")
        window.exit_code()


def measure(build, width, height):
    drift = os.path.join(build, "platform", "host", "drift")
    scratch = tempfile.mkdtemp(prefix="drift-measure-")
    art = os.path.join(scratch, "art")
    shutil.copytree(os.path.join(ROOT, "tests", "fixtures", "pictures"), art)
    with open(os.path.join(art, "WIDE.ANS"), "wb") as wide:
        wide.write(made_picture(WIDE_COLUMNS, WIDE_ROWS) + sauce(WIDE_COLUMNS))
    try:
        with XSession(width, height) as x:
            print("Xvfb %dx%d:" % (width, height))
            mapped, shown = startup(x, build, art)
            print("  start-up: window after %.0f ms, first picture frame after %s" %
                  (1000 * mapped, "%.0f ms" % (1000 * shown) if shown else "never"))
            with DriftWindow(x, drift, art) as window:
                time.sleep(1)
                print("  browser: window %dx%d, 9-dot cells" % (window.screenshot().width, window.screenshot().height))
                processes = [window.process, x.server]
                report("browser, waiting for a key", share(processes, idle, 5))
                window.keys("Down", "Down", "Return")  # "..", NOTES.TXT, PALETTE.ANS: 22 rows
                time.sleep(1)
                report("short picture, waiting for a key", share(processes, idle, 5))
                window.keys("Escape", "Escape")
                window.exit_code()
            picture(x, drift, art, "TALL.ANS on the VGA's canvas (--vga, 80x60)", ["--vga", "TALL.ANS"], False)
            picture(x, drift, art, "TALL.ANS on the full canvas (80x60)", ["TALL.ANS"], False)
            picture(x, drift, art, "WIDE.ANS on the full canvas (%dx%d, 24-bit)" % (WIDE_COLUMNS, WIDE_ROWS + 1),
                    ["WIDE.ANS"], True)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build"))
    print("drift's SDL window, processor share of one core (%d cores here)" % os.cpu_count())
    measure(build, 1280, 1024)  # the window at its own size
    measure(build, 1920, 1080)  # a desktop: the window twice as large


if __name__ == "__main__":
    main()
