#!/usr/bin/env python3
"""The Linux program's start-up, memory and processor figures against their
anchors: drift --help and the first frame in a terminal (which loads none of the
window's libraries), and the SDL window under Xvfb: its first frame, its peak
resident size and its processor share while a picture glides at 1440x800.

usage: measure_linux_program.py BUILD_DIRECTORY RESULT.json

Reports figures; checks nothing. Times are medians of many runs, wall clock."""

import fcntl
import json
import os
import pty
import select
import shutil
import signal
import statistics
import struct
import subprocess
import sys
import tempfile
import termios
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "support"))
sys.path.insert(0, os.path.join(ROOT, "tests", "platform", "host", "window"))
sys.path.insert(0, os.path.join(ROOT, "bench"))

build, result = os.path.abspath(sys.argv[1]), sys.argv[2]
drift = os.path.join(build, "platform", "host", "drift")
WINDOW_LIBRARIES = ("libSDL2", "libX11", "drift-window")


def help_seconds(runs=200):
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        subprocess.run([drift, "--help"], stdout=subprocess.DEVNULL, check=True)
        times.append(time.perf_counter() - start)
    return statistics.median(times)


def terminal_first_frame(folder, runs=30):
    """Seconds from the start of drift on a pty of 100x30 until the picture's
    first row is on it; and the window's libraries drift had loaded then."""
    times, loaded = [], set()
    for _ in range(runs):
        master, slave = pty.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 30, 100, 0, 0))
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER")}
        env.update(TERM="xterm-256color", LC_ALL="C.UTF-8", DRIFT_DISPLAY="terminal")
        start = time.perf_counter()
        process = subprocess.Popen([drift, "FIRST.ANS"], cwd=folder, env=env, stdin=slave, stdout=slave,
                                   stderr=subprocess.DEVNULL, start_new_session=True)
        os.close(slave)
        seen = b""
        shown = None
        while time.perf_counter() - start < 5:
            ready, _, _ = select.select([master], [], [], 0.5)
            if ready:
                try:
                    seen += os.read(master, 65536)
                except OSError:
                    break
                if b"FIRST-FRAME" in seen:
                    shown = time.perf_counter() - start
                    break
        with open("/proc/%d/maps" % process.pid) as maps:
            text = maps.read()
        loaded.update(lib for lib in WINDOW_LIBRARIES if lib in text)
        os.write(master, b"\x1b")
        try:
            process.wait(timeout=5)
        except subprocess.TimeoutExpired:
            os.killpg(process.pid, signal.SIGKILL)
            process.wait()
        os.close(master)
        if shown is not None:
            times.append(shown)
    return (statistics.median(times) if times else None), sorted(loaded)


def noted_first_frame(x, folder, runs=5):
    """Seconds from the start of drift until its window presents the first frame
    with TALL.ANS in view, by the time drift itself notes for that frame
    (DRIFT_FIRST_FRAME_FILE, on the clock time.monotonic reads): the median of
    runs starts."""
    from drift_testing.x_session import DriftWindow
    times = []
    for run in range(runs):
        noted = os.path.join(folder, "first-frame.%d" % run)
        with DriftWindow(x, drift, folder, ["TALL.ANS"], settings={"DRIFT_FIRST_FRAME_FILE": noted}) as window:
            deadline = time.monotonic() + 20
            text = ""
            while time.monotonic() < deadline and not text.endswith("\n"):
                if os.path.exists(noted):
                    with open(noted) as f:
                        text = f.read()
                time.sleep(0.01)
            if text.endswith("\n"):
                times.append(float(text) - window.started)
            window.keys("Escape")
            window.exit_code()
    return statistics.median(times) if times else None


def window_figures(folder):
    """The window under Xvfb of 1920x1080 (its own size 1440x800): the first frame
    of a picture (median of 5 starts), the peak resident size after a few glides,
    and drift's share of a core while a tall picture glides."""
    from drift_testing.x_session import DriftWindow, XSession
    from measure_sdl_window import gliding, share, startup
    figures = {}
    with XSession(1920, 1080) as x:
        starts = [startup(x, build, folder)[1] for _ in range(5)]
        starts = [s for s in starts if s is not None]
        figures["first frame as screenshots see it"] = statistics.median(starts) if starts else None
        figures["first frame"] = noted_first_frame(x, folder)
        with DriftWindow(x, drift, folder, ["TALL.ANS"]) as window:
            time.sleep(1)
            figures["size"] = "%dx%d" % (window.screenshot().width, window.screenshot().height)
            figures["gliding share"] = share([window.process, x.server], gliding(x, "Down", "Up"), 10)[0]
            window.keys("Next", "Next", "End", "Home")
            time.sleep(1)
            with open("/proc/%d/status" % window.process.pid) as status:
                peak = [int(line.split()[1]) for line in status if line.startswith("VmHWM:")]
            figures["peak MB"] = peak[0] / 1024 if peak else None
            with open("/proc/%d/maps" % window.process.pid) as maps:
                figures["OpenGL loaded"] = "libGL" in maps.read()
            window.keys("Escape")
            window.exit_code()
    return figures


def main():
    folder = tempfile.mkdtemp(prefix="drift-startup-")
    try:
        shutil.copytree(os.path.join(ROOT, "tests", "fixtures", "pictures"), folder, dirs_exist_ok=True)
        with open(os.path.join(folder, "FIRST.ANS"), "wb") as f:
            f.write(b"\x1b[1;33mFIRST-FRAME of a picture\r\n" + b"\x1b[0;36mrow\r\n" * 40)
        figures = {"help": help_seconds()}
        figures["terminal first frame"], figures["window libraries in a terminal"] = terminal_first_frame(folder)
        if shutil.which("Xvfb") and shutil.which("xdotool"):
            figures["window"] = window_figures(folder)
        with open(result, "w") as out:
            json.dump(figures, out, indent=1)
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
