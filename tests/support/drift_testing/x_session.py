"""An X server of its own for end-to-end runs of drift's SDL window: Xvfb on a
free display, drift started in it, keys sent with xdotool, the window captured
with ImageMagick's import.

Every process started here is stopped on every path: each is ended when its
owner closes (the sessions are context managers), and the kernel ends it when
this Python process dies first (processes.py)."""

import os
import subprocess
import tempfile
import time

from drift_testing.images import Image
from drift_testing.processes import start as _start
from drift_testing.processes import stop as _stop


# ---- the X server ----

def dead_display():
    """A DISPLAY that names no X server: no socket or lock file of a server is
    there (Xvfb -displayfd below takes the lowest free numbers, far from these)."""
    for number in range(600 + os.getpid() % 300, 1000):
        if not os.path.exists("/tmp/.X11-unix/X%d" % number) and not os.path.exists("/tmp/.X%d-lock" % number):
            return ":%d" % number
    raise RuntimeError("no free X display number")


class XSession:
    """Xvfb on a display number it picks itself (-displayfd)."""

    def __init__(self, width=1280, height=1024):
        self.server = None
        self.geometry = "%dx%dx24" % (width, height)

    def __enter__(self):
        read_end, write_end = os.pipe()
        self.server = _start(["Xvfb", "-displayfd", str(write_end), "-screen", "0", self.geometry,
                              "-nolisten", "tcp", "-noreset"],
                             pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + 20
        try:
            os.set_blocking(read_end, False)
            while not number.endswith(b"\n"):
                if time.monotonic() > deadline or self.server.poll() is not None:
                    raise RuntimeError("Xvfb did not start")
                try:
                    chunk = os.read(read_end, 16)
                except BlockingIOError:
                    time.sleep(0.02)
                    continue
                if not chunk:
                    raise RuntimeError("Xvfb did not start")
                number += chunk
        except BaseException:
            os.close(read_end)
            _stop(self.server)
            raise
        os.close(read_end)
        self.display = ":" + number.decode().strip()
        return self

    def __exit__(self, *failure):
        _stop(self.server)

    def environment(self, **extra):
        env = dict(os.environ)
        env.pop("WAYLAND_DISPLAY", None)
        env.pop("SDL_VIDEODRIVER", None)  # the X server's window, whatever the caller's environment chose
        env.update(DISPLAY=self.display, **extra)
        return env

    def run(self, *command, timeout=20):
        return subprocess.run(list(command), env=self.environment(), check=True, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, timeout=timeout).stdout.decode()


# ---- drift in the X server ----

class DriftWindow:
    """drift started with DRIFT_DISPLAY=sdl in a directory, with its window."""

    def __init__(self, x, drift, directory, arguments=(), cell_width=None, settings=None):
        """settings: more of drift's environment (a silent sound driver unless
        they choose one)."""
        self.x, self.drift, self.directory, self.arguments = x, drift, directory, list(arguments)
        self.cell_width = cell_width
        self.settings = settings or {}
        self.process = None
        self.errors = None

    def __enter__(self):
        extra = dict(DRIFT_DISPLAY="sdl", SDL_AUDIODRIVER="dummy")
        if self.cell_width:
            extra["DRIFT_CELL_WIDTH"] = str(self.cell_width)
        extra.update(self.settings)
        self.errors = tempfile.TemporaryFile()
        self.started = time.monotonic()
        self.process = _start([self.drift] + self.arguments, cwd=self.directory, env=self.x.environment(**extra),
                              stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=self.errors)
        try:
            self.window = self._find_window()
            self.x.run("xdotool", "mousemove", "--window", self.window, "1", "1")
            self.x.run("xdotool", "windowfocus", "--sync", self.window)
        except BaseException:
            self.__exit__()
            raise
        return self

    def __exit__(self, *failure):
        _stop(self.process)
        if self.errors:
            self.errors.close()

    def _find_window(self, timeout=20):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                raise RuntimeError("drift ended before its window appeared: " + self.stderr())
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "drift$"],
                                   env=self.x.environment(), stdout=subprocess.PIPE,
                                   stderr=subprocess.DEVNULL, timeout=10).stdout.split()
            if found:
                return found[0].decode()
            time.sleep(0.05)
        raise RuntimeError("no drift window appeared")

    def stderr(self):
        self.errors.seek(0)
        return self.errors.read().decode(errors="replace")

    def keys(self, *names):
        self.x.run("xdotool", "key", "--delay", "60", *names)

    def hold(self, name, seconds):
        self.x.run("xdotool", "keydown", name)
        try:
            time.sleep(seconds)
        finally:
            self.x.run("xdotool", "keyup", name)

    def title(self):
        return self.x.run("xdotool", "getwindowname", self.window).strip()

    def click(self, x, y, repeat=1):
        """The left button at (x, y) of the window, repeat times in quick succession."""
        self.x.run("xdotool", "mousemove", "--window", self.window, str(x), str(y),
                   "click", "--repeat", str(repeat), "--delay", "80", "1")

    def wheel(self, notches):
        """The mouse wheel turned notches away from the user (up), or towards (down)."""
        self.x.run("xdotool", "click", "--repeat", str(abs(notches)), "--delay", "60", "4" if notches > 0 else "5")

    def move(self, x, y):
        self.x.run("xdotool", "windowmove", "--sync", self.window, str(x), str(y))

    def resize(self, width, height):
        self.x.run("xdotool", "windowsize", "--sync", self.window, str(width), str(height))

    def screenshot(self):
        data = subprocess.run(["import", "-window", self.window, "-depth", "8", "ppm:-"],
                              env=self.x.environment(), check=True, stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL, timeout=20).stdout
        return Image.from_ppm(data)

    def exit_code(self, timeout=30):
        try:
            return self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            return None
