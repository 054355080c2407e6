#!/usr/bin/env python3
"""drift's command line and environment end to end, on a real terminal (a pty).

Every argument or setting drift cannot use, and every display it cannot open,
gets one line on standard error and exit code 1, and the terminal receives not
a byte: the line is said before the screen is touched. What drift can use (a
pattern matching nothing, --help, --version) works.

    command_line_end_to_end.py DRIFT VERSION [CommandLineOnPtyTest.test_NAME ...]

Each drift is started in a session of its own and killed if it outlives its
case; the fixture directory is removed at the end. A wait for drift's screen
or its end gives up only after WAIT_SECONDS, long enough for a machine busy
with every other test (and a sanitized drift): it waits for the state it
checks, and only a drift that never gets there fails.
"""

import ctypes
import fcntl
import os
import pty
import re
import select
import shutil
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import termios
import time
import unittest

from drift_testing.x_session import dead_display

DRIFT = os.path.abspath(sys.argv[1])
VERSION = sys.argv[2]
WAIT_SECONDS = 60
NOBODY = 65534
PR_SET_PDEATHSIG = 1

# The alternate screen, the first thing drift sends a terminal it takes over.
TAKE_OVER = b"\x1b[?1049h"


class Failure(AssertionError):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


class Run:
    """drift with standard input and output on a pty (or not), standard error
    read apart."""

    def __init__(self, arguments, directory, environment=None, tty_in=True, tty_out=True, user=None, size=(100, 30),
                 steps=()):
        """size: the terminal's columns and rows; steps: directories entered one by
        one from directory, for a current directory longer than a path can be."""
        self.master, slave = pty.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", size[1], size[0], 0, 0))
        env = {key: value for key, value in os.environ.items()
               if key not in ("DISPLAY", "WAYLAND_DISPLAY", "DRIFT_DISPLAY", "DRIFT_CELL_WIDTH", "SDL_VIDEODRIVER")}
        env.update(TERM="xterm-256color", LC_ALL="C.UTF-8", SDL_AUDIODRIVER="dummy")
        env.update(environment or {})
        for key in [key for key, value in env.items() if value is None]:
            del env[key]

        def as_user():
            # Ended by the kernel should this script die first.
            ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGKILL)
            for step in steps:
                os.chdir(step)
            if user is not None:
                os.setgroups([])
                os.setgid(user)
                os.setuid(user)

        self.process = subprocess.Popen(
            [DRIFT] + arguments, cwd=directory, env=env, start_new_session=True, preexec_fn=as_user,
            stdin=slave if tty_in else subprocess.DEVNULL, stdout=slave if tty_out else subprocess.PIPE,
            stderr=subprocess.PIPE)
        os.close(slave)
        self.terminal = b""

    def read_terminal(self, seconds):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            ready, _, _ = select.select([self.master], [], [], 0.05)
            if ready:
                try:
                    data = os.read(self.master, 65536)
                except OSError:  # the pty's other end is closed
                    return
                if not data:
                    return
                self.terminal += data
            elif self.process.poll() is not None:
                return

    def text(self):
        """What drift wrote to the terminal, without its escape sequences."""
        return re.sub(rb"\x1b\[[0-9;?]*[A-Za-z]", b"", self.terminal).decode(errors="replace")

    def wait_for_screen(self, text):
        deadline = time.monotonic() + WAIT_SECONDS
        while TAKE_OVER not in self.terminal or text not in self.text():
            check(self.process.poll() is None, "drift ended before it drew its screen")
            check(time.monotonic() < deadline, "drift never showed %r" % text)
            self.read_terminal(0.1)

    def type(self, data):
        os.write(self.master, data)

    def finish(self):
        """Exit code, standard output (when not the terminal), standard error. The
        terminal is read until drift has ended: unread, its screen fills the pty,
        and a drift blocked writing its last frame or the restored terminal would
        never end."""
        deadline = time.monotonic() + WAIT_SECONDS
        try:
            while self.process.poll() is None and time.monotonic() < deadline:
                self.read_terminal(0.1)
                time.sleep(0.01)  # read_terminal returns at once once the pty's other end is closed
            output, errors = self.process.communicate(timeout=max(1, deadline - time.monotonic()))
        except subprocess.TimeoutExpired:
            os.killpg(self.process.pid, signal.SIGKILL)
            self.process.communicate()
            raise Failure("drift did not end within %d s" % WAIT_SECONDS)
        finally:
            self.read_terminal(0.1)
            os.close(self.master)
        return self.process.returncode, (output or b"").decode(), errors.decode()


def make_fixture(root):
    os.makedirs(os.path.join(root, "ART"))
    art = os.path.join(root, "ART")
    for name in ("A.ANS", "B.ANS"):
        with open(os.path.join(art, name), "wb") as f:
            f.write(b"\x1b[31mred\r\n")
    with open(os.path.join(art, "LOCKED.ANS"), "wb") as f:
        f.write(b"locked\r\n")
    os.chmod(os.path.join(art, "LOCKED.ANS"), 0)
    os.symlink("nowhere.ans", os.path.join(art, "BROKEN.ANS"))
    os.mkfifo(os.path.join(art, "FIFO.ANS"))
    listener = socket.socket(socket.AF_UNIX)
    listener.bind(os.path.join(art, "SOCKET"))
    return art, listener


SPEEDS = ("a speed in bits a second: 0 300 1200 2400 9600 14400 19200 28800 38400 57600 115200"
          " (0 as fast as drift loads)")


def refusals(art):
    """(arguments, environment, what the terminal streams are, the line)."""
    dead = dead_display()
    unknown = "unknown option (drift --help lists the options)"
    return [
        (["/nonexistent/one.ans"], {}, "", "drift: /nonexistent/one.ans: No such file or directory"),
        (["/nonexistent/dir/"], {}, "", "drift: /nonexistent/dir/: No such file or directory"),
        (["nosuch.ans"], {}, "", "drift: nosuch.ans: No such file or directory"),
        (["nosuch/*.ans"], {}, "", "drift: nosuch/*.ans: No such file or directory"),
        (["BROKEN.ANS"], {}, "", "drift: BROKEN.ANS: broken symbolic link"),
        (["LOCKED.ANS"], {}, "as nobody", "drift: LOCKED.ANS: Permission denied"),
        (["FIFO.ANS"], {}, "", "drift: FIFO.ANS: not a picture file but a FIFO"),
        (["SOCKET"], {}, "", "drift: SOCKET: not a picture file but a socket"),
        (["/dev/zero"], {}, "", "drift: /dev/zero: not a picture file but a device"),
        (["-x"], {}, "", "drift: -x: " + unknown),
        # Speeds: only a modem's.
        (["--speed", "2401", "A.ANS"], {}, "", "drift: --speed 2401: " + SPEEDS),
        (["--speed=fast"], {}, "", "drift: --speed fast: " + SPEEDS),
        (["--speed"], {}, "", "drift: --speed needs " + SPEEDS),
        ([], {"DRIFT_DISPLAY": "terminal"}, "65535x65535",
         "drift: the terminal is 65535x65535; drift draws at most 1000x1000"),
        (["A.ANS", "."], {}, "",
         "drift: .: not a file: drift shows several files in turn, or one directory or pattern"),
        ([], {"DRIFT_DISPLAY": "vga"}, "", "drift: DRIFT_DISPLAY=vga: no such display (sdl or terminal)"),
        ([], {"DRIFT_DISPLAY": "terminal", "DRIFT_CELL_WIDTH": "10"}, "",
         "drift: DRIFT_CELL_WIDTH=10: the window's cells are 8 or 9 dots wide"),
        ([], {"DRIFT_DISPLAY": "terminal", "DRIFT_MUSIC": "loud"}, "",
         "drift: DRIFT_MUSIC=loud: music is usual, all or mute"),
        # Displays that are not there: one line, no hang, no invisible window.
        ([], {"DRIFT_DISPLAY": "sdl"}, "",
         "drift: cannot open a window: no window system (DISPLAY and WAYLAND_DISPLAY are not set)"),
        ([], {"DRIFT_DISPLAY": "sdl", "DISPLAY": dead}, "",
         "drift: cannot open a window: no X server answers at DISPLAY=" + dead),
        # Which stream is not a terminal.
        ([], {"DRIFT_DISPLAY": "terminal"}, "input redirected", "drift: standard input is not a terminal"),
        ([], {"DRIFT_DISPLAY": "terminal"}, "output redirected", "drift: standard output is not a terminal"),
        ([], {"DISPLAY": dead}, "output redirected",
         "drift: standard output is not a terminal, and no window opens: no X server answers at DISPLAY=" + dead),
    ]


def refused(art, arguments, environment, how, line):
    user = NOBODY if how == "as nobody" and os.geteuid() == 0 else None
    size = tuple(int(n) for n in how.split("x")) if "x" in how and how[0].isdigit() else (100, 30)
    run = Run(arguments, art, environment, tty_in=how != "input redirected", tty_out=how != "output redirected",
              user=user, size=size)
    code, output, errors = run.finish()
    check(code == 1, "exit code %d, wanted 1; drift said %r" % (code, errors))
    check(errors == line + "\n", "drift said %r, wanted %r" % (errors, line))
    check(run.terminal == b"" and output == "", "the terminal received %r" % (run.terminal or output.encode())[:80])


def pattern_matching_nothing_opens_the_browser(art):
    run = Run(["*.nothing"], art)
    run.wait_for_screen("entry")
    run.type(b"\x1b")
    code, _, errors = run.finish()
    check(code == 0 and errors == "", "exit code %d, drift said %r" % (code, errors))


def deep_current_directory(art):
    """A current directory longer than a path can be (PATH_MAX): a picture in it
    named relatively is shown, and without an argument drift lists it."""
    name = "d" * 200
    steps = [name] * 25
    here = os.open(art, os.O_RDONLY)
    try:
        for step in steps:
            os.mkdir(step, dir_fd=here)
            below = os.open(step, os.O_RDONLY, dir_fd=here)
            os.close(here)
            here = below
        fd = os.open("DEEP.ANS", os.O_WRONLY | os.O_CREAT, 0o644, dir_fd=here)
        os.write(fd, b"\x1b[32mdeep down\r\n")
        os.close(fd)
    finally:
        os.close(here)
    for arguments, shown in ((["DEEP.ANS"], "deep down"), ([], "DEEP.ANS")):
        run = Run(arguments, art, {"DRIFT_DISPLAY": "terminal"}, steps=steps)
        run.wait_for_screen(shown)
        run.type(b"\x1b")
        if not arguments:
            time.sleep(0.2)
        code, _, errors = run.finish()
        check(code == 0 and errors == "", "drift %s: exit code %d, drift said %r" % (arguments, code, errors))


def help_and_version(art):
    code, output, errors = Run(["--version"], art, tty_out=False).finish()
    check((code, output, errors) == (0, "drift %s\n" % VERSION, ""), "--version: %r" % ((code, output, errors),))
    code, output, errors = Run(["--help"], art, tty_out=False).finish()
    check(code == 0 and output.startswith("usage: drift") and errors == "", "--help: %r" % ((code, output, errors),))


class CommandLineOnPtyTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.root = tempfile.mkdtemp(prefix="drift-args-")
        os.chmod(cls.root, 0o755)  # nobody runs drift in it as well
        cls.art, cls.listener = make_fixture(cls.root)

    @classmethod
    def tearDownClass(cls):
        cls.listener.close()
        shutil.rmtree(cls.root, ignore_errors=True)

    def test_refusals(self):
        for arguments, environment, how, line in refusals(self.art):
            with self.subTest(arguments=arguments, environment=environment, how=how):
                refused(self.art, arguments, environment, how, line)

    def test_pattern_matching_nothing_opens_the_browser(self):
        pattern_matching_nothing_opens_the_browser(self.art)

    def test_help_and_version(self):
        help_and_version(self.art)

    def test_deep_current_directory(self):
        deep_current_directory(self.art)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]] + sys.argv[3:], verbosity=2)
