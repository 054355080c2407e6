"""drift's terminal display under tmux, for the end-to-end tests: a private tmux
server with one pane that runs drift with DRIFT_DISPLAY=terminal in a fixture
directory, keys typed with send-keys, the screen read with capture-pane (text
and colours), and the simulated PC's screen for the same files and keys where
the two must agree. The pane's shell records drift's exit code and the tty
settings before and after, so that the terminal can be seen restored after
every way out.

Each test is a TerminalCase: a work folder of short 8.3 names with the common
fixture in it, and every tmux server it started killed on every path
(normally, on an exception, on SIGTERM, and by a watchdog should the test be
killed outright). main() takes the programs' paths, then unittest's arguments."""

import argparse
import json
import os
import shutil
import signal
import subprocess
import sys
import time
import types
import unittest

from drift_testing.sauce import sauce_tail
from drift_testing.screenshot import screenshot

# The programs under test, set by main().
TOOLS = types.SimpleNamespace(drift=None, screenshot=None, render=None)

# Each wait is bounded, and gives up only long after a machine busy with every
# other test (and a sanitized drift) would have got there; the whole case is
# bounded well below CTest's timeout.
WAIT_SECONDS = 30
CASE_SECONDS = 150

VGA_COLOURS = [0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
               0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF]


VGA_OF_SGR = [0, 4, 2, 6, 1, 5, 3, 7]

RUN_SCRIPT = r'''
cd "$FIXTURE" || exit 1
ulimit -c 0
printf 'before drift\n'
stty -g > "$STATE/stty.before"
sh -c 'echo $$ > "$STATE/pid"; exec "$@"' drift "$@"
code=$?
stty -g > "$STATE/stty.after"
echo $code > "$STATE/rc"
printf 'after drift\n'
exec sleep 300
'''


class Failure(AssertionError):
    pass


def address_sanitized(binary):
    """The program was built with AddressSanitizer, which cannot start under an
    address-space limit (it reserves its shadow memory first)."""
    with open(binary, "rb") as f:
        return b"__asan_init" in f.read()


def check(condition, message):
    if not condition:
        raise Failure(message)


# ---- the fixture: pictures with SAUCE records, a plain file, a directory ----

def sauce(title, author):
    return sauce_tail(title=title, author=author)


def tall_picture(rows):
    lines = []
    for row in range(1, rows + 1):
        colour = 31 + row % 7
        lines.append(b"\x1b[1;%dmRow %02d \x1b[0;44;33m%s\x1b[0m %s" % (
            colour, row, b"\xdb\xb2\xb1\xb0" * 5, b"=" * (row % 40)))
    return b"\r\n".join(lines) + b"\r\n"


def make_fixture(root):
    os.makedirs(os.path.join(root, "ARCHIVE"))
    with open(os.path.join(root, "ARCHIVE", "OLD.ANS"), "wb") as f:
        f.write(b"\x1b[32mold picture\r\n")
    with open(os.path.join(root, "TALL.ANS"), "wb") as f:
        f.write(tall_picture(60) + sauce("Sixty rows to glide through", "drift tests"))
    with open(os.path.join(root, "SMALL.ANS"), "wb") as f:
        f.write(b"\x1b[0;1;37;41m Small \x1b[0;36m\xc9\xcd\xcd\xbb\r\n\x1b[35m\xc8\xcd\xcd\xbc\r\n"
                + sauce("A small one", "somebody"))
    with open(os.path.join(root, "PLAIN.TXT"), "wb") as f:
        f.write(b"plain text\r\n")


# ---- the screen as tmux holds it ----

def parse_sgr(parameters, state):
    codes = [int(p) if p else 0 for p in parameters.split(";")] if parameters else [0]
    i = 0
    while i < len(codes):
        code = codes[i]
        if code == 0:
            state["fg"] = state["bg"] = None
        elif code in (38, 48) and i + 1 < len(codes):
            key = "fg" if code == 38 else "bg"
            if codes[i + 1] == 2 and i + 4 < len(codes):
                state[key] = ("rgb", codes[i + 2] << 16 | codes[i + 3] << 8 | codes[i + 4])
                i += 4
            elif codes[i + 1] == 5 and i + 2 < len(codes):
                state[key] = ("index", codes[i + 2])
                i += 2
        elif 30 <= code <= 37:
            state["fg"] = ("index", code - 30)
        elif 90 <= code <= 97:
            state["fg"] = ("index", code - 90 + 8)
        elif code == 39:
            state["fg"] = None
        elif 40 <= code <= 47:
            state["bg"] = ("index", code - 40)
        elif 100 <= code <= 107:
            state["bg"] = ("index", code - 100 + 8)
        elif code == 49:
            state["bg"] = None
        i += 1


def vga_colour(colour):
    """The VGA colour number a terminal colour stands for, or None."""
    if colour is None:
        return None
    kind, value = colour
    if kind == "rgb":
        return VGA_COLOURS.index(value) if value in VGA_COLOURS else ("rgb", value)
    if value < 16:
        return VGA_OF_SGR[value & 7] | (value & 8)
    return ("index", value)


def parse_capture(text):
    """Rows of cells (glyph, fg, bg) from capture-pane -p -e -N output."""
    rows = []
    state = {"fg": None, "bg": None}
    for line in text.split("\n"):
        cells = []
        i = 0
        while i < len(line):
            if line[i] == "\x1b" and line[i + 1:i + 2] == "[":
                end = i + 2
                while end < len(line) and not ("\x40" <= line[end] <= "\x7e"):
                    end += 1
                if line[end:end + 1] == "m":
                    parse_sgr(line[i + 2:end], state)
                i = end + 1
                continue
            cells.append((ord(line[i]), vga_colour(state["fg"]), vga_colour(state["bg"])))
            i += 1
        rows.append(cells)
    return rows


def describe(cell):
    glyph, fg, bg = cell
    return "%r fg %s bg %s" % (chr(glyph), fg, bg)


# ---- a pane running drift ----

class Pane:
    count = 0
    running = []  # panes whose servers are up, for closing whatever happens
    deadline = float("inf")  # the case's: no wait goes past it

    def __init__(self, work, fixture, args=(), true_colour=True, width=100, height=30, settings=None, shell=False,
                 bash=False, before=()):
        """drift in the pane with args, or (shell) an interactive sh to start it
        from, or (bash) an interactive bash, whose kill continues a stopped job;
        settings change drift's environment (None unsets); before is a command
        that runs drift (prlimit)."""
        Pane.count += 1
        Pane.running.append(self)
        self.width, self.height = width, height
        self.server = "drift-e2e-%d-%d" % (os.getpid(), Pane.count)
        self.state = os.path.join(work, "pane%d" % Pane.count)
        os.makedirs(self.state)
        script = os.path.join(self.state, "run.sh")
        with open(script, "w") as f:
            f.write(RUN_SCRIPT)
        chosen = dict(COLORTERM="truecolor" if true_colour else None, DRIFT_DISPLAY="terminal", LC_ALL="C.UTF-8",
                      DISPLAY=None, WAYLAND_DISPLAY=None, SDL_VIDEODRIVER=None)
        chosen.update(settings or {})
        environment = ["env"]
        for key, value in chosen.items():
            environment += ["-u", key] if value is None else []
        environment += ["%s=%s" % (key, value) for key, value in chosen.items() if value is not None]
        self.environment = environment
        # Kills the server and removes the work once this script has gone, however
        # it went.
        self.watchdog = subprocess.Popen(
            ["sh", "-c", "while kill -0 %d 2>/dev/null; do sleep 0.5; done; tmux -L %s kill-server 2>/dev/null;"
             " rm -rf '%s'" % (os.getpid(), self.server, work)], start_new_session=True)
        command = "FIXTURE='%s' STATE='%s' sh '%s' %s" % (
            fixture, self.state, script,
            " ".join("'%s'" % a for a in environment + list(before) + [TOOLS.drift] + list(args)))
        if shell:
            # ENV unset: sh reads no start-up file. Job control is on in an interactive sh.
            command = "cd '%s' && env -u ENV PS1='$ ' LC_ALL=C.UTF-8 sh -i" % fixture
        if bash:
            command = "cd '%s' && env PS1='$ ' LC_ALL=C.UTF-8 bash --norc --noprofile -i" % fixture
        subprocess.run(["tmux", "-L", self.server, "-f", "/dev/null", "new-session", "-d",
                        "-x", str(width), "-y", str(height), command],
                       check=True, env=dict(os.environ, LC_ALL="C.UTF-8"), timeout=WAIT_SECONDS)

    def tmux(self, *args):
        result = subprocess.run(["tmux", "-L", self.server] + list(args), capture_output=True, text=True,
                                timeout=WAIT_SECONDS, env=dict(os.environ, LC_ALL="C.UTF-8"))
        check(result.returncode == 0, "tmux %s: %s" % (" ".join(args), result.stderr.strip()))
        return result.stdout

    def close(self):
        if self in Pane.running:
            Pane.running.remove(self)
        subprocess.run(["tmux", "-L", self.server, "kill-server"], capture_output=True, timeout=WAIT_SECONDS)
        os.killpg(self.watchdog.pid, signal.SIGKILL)  # its own group: the shell and its sleep
        self.watchdog.wait()

    def type_line(self, text):
        self.tmux("send-keys", "-l", text)
        self.tmux("send-keys", "Enter")

    def drift_command(self, *args):
        """The line that starts drift as this pane's settings say."""
        return " ".join("'%s'" % a for a in self.environment + [TOOLS.drift] + list(args))

    def child_pid(self):
        """The pane's shell's child: drift, started from it."""
        shell = int(self.flag("pane_pid"))
        found = []

        def child():
            with open("/proc/%d/task/%d/children" % (shell, shell)) as f:
                found[:] = f.read().split()
            return len(found) == 1
        self.wait_for("drift under the shell", child)
        return int(found[0])

    def tty_settings(self):
        result = subprocess.run(["stty", "-g", "-F", self.flag("pane_tty")], capture_output=True, text=True,
                                timeout=WAIT_SECONDS)
        check(result.returncode == 0, "stty: " + result.stderr)
        return result.stdout.strip()

    def keys(self, *keys):
        """Types keys one at a time, apart by more than the Esc timeout."""
        for key in keys:
            self.tmux("send-keys", key)
            time.sleep(0.15)

    def mouse(self, button, column, row, press=True):
        """What xterm sends in the SGR form for a button (64, 65: the wheel) pressed
        or released on a cell, written into the pane's input."""
        self.tmux("send-keys", "-l", "\x1b[<%d;%d;%d%s" % (button, column, row, "M" if press else "m"))
        time.sleep(0.15)

    def text(self):
        return self.tmux("capture-pane", "-p")

    def cells(self):
        return parse_capture(self.tmux("capture-pane", "-p", "-e", "-N"))

    def flag(self, name):
        return self.tmux("display-message", "-p", "#{%s}" % name).strip()

    def wait_for(self, what, condition, seconds=WAIT_SECONDS):
        deadline = min(time.monotonic() + seconds, Pane.deadline)
        while True:
            if condition():
                return
            if time.monotonic() > deadline:
                raise Failure("gave up waiting for %s; the pane shows:\n%s" % (what, self.text()))
            time.sleep(0.05)

    def wait_for_text(self, text, seconds=WAIT_SECONDS):
        self.wait_for(repr(text), lambda: text in self.text(), seconds)

    def file(self, name):
        path = os.path.join(self.state, name)
        return open(path).read().strip() if os.path.exists(path) else None

    def pid(self):
        self.wait_for("drift's pid", lambda: self.file("pid"))
        return int(self.file("pid"))

    def exit_code(self):
        self.wait_for("drift to end", lambda: self.file("rc") is not None)
        return int(self.file("rc"))

    def expect_taken_over(self):
        check(self.flag("alternate_on") == "1", "drift runs on the normal screen")
        check(self.flag("cursor_flag") == "0", "the cursor shows while drift runs")
        check(self.flag("mouse_standard_flag") == "1" and self.flag("mouse_sgr_flag") == "1",
              "the mouse is not reported in the SGR form")

    def expect_restored(self, exit_code):
        code = self.exit_code()
        check(code == exit_code, "exit code %d, wanted %d" % (code, exit_code))
        self.wait_for_text("after drift")
        check(self.flag("alternate_on") == "0", "the alternate screen is still on")
        check(self.flag("cursor_flag") == "1", "the cursor is still hidden")
        check(self.flag("wrap_flag") == "1", "autowrap is still off")
        check(self.flag("mouse_standard_flag") == "0" and self.flag("mouse_sgr_flag") == "0",
              "the mouse is still reported")
        check(self.file("stty.after") == self.file("stty.before"),
              "the tty settings differ: %s before, %s after" % (self.file("stty.before"), self.file("stty.after")))
        text = self.text()
        check("before drift" in text, "the normal screen is not back:\n" + text)


# ---- the simulated PC ----

def dos_path(linux_path):
    return "C:" + linux_path.upper().replace("/", "\\")


RGB_COLOUR = 0x1000000  # how drift-screenshot marks a 24-bit colour


def expected_colour(value):
    """A colour of drift-screenshot's as vga_colour() reads the terminal's."""
    if value is None or value < RGB_COLOUR:
        return value
    rgb = value & 0xFFFFFF
    return VGA_COLOURS.index(rgb) if rgb in VGA_COLOURS else ("rgb", rgb)


def sim_screen(fixture, keys, args=(), view=None):
    """The view the simulated PC's display shows after the keys, as rows of cells;
    view (columns, rows): pictures on the full canvas, in a terminal that size."""
    screen = json.loads(screenshot(TOOLS.screenshot, fixture, keys, "json", dos_folder=dos_path(fixture), view=view,
                                   args=args))
    columns, rows = screen["columns"], screen["rows"]
    cells = [(glyph, expected_colour(fg), expected_colour(bg)) for glyph, fg, bg in screen["cells"]]
    return [cells[row * columns:(row + 1) * columns] for row in range(rows)]


def differences(shown, expected, width, height):
    """Where the pane (width x height) does not show the expected view in its middle;
    an expected colour of None is not compared (a glyph without ink or paper)."""
    rows, columns = len(expected), len(expected[0]) if expected else 0
    top, left = max(0, (height - rows) // 2), max(0, (width - columns) // 2)
    wrong = []
    for row in range(rows):
        for column in range(columns):
            glyph, fg, bg = expected[row][column]
            line = shown[top + row] if top + row < len(shown) else []
            have = line[left + column] if left + column < len(line) else (0, None, None)
            if have[0] != glyph or (bg is not None and have[2] != bg) or (fg is not None and have[1] != fg):
                wrong.append("(%d,%d) shows %s, wanted %s" % (
                    column + 1, row + 1, describe(have), describe((glyph, fg, bg))))
    return wrong


def expect_same_as_sim(pane, fixture, keys, args=()):
    """The pane shows in its middle the view of the simulated PC for the same keys,
    pictures on the full canvas as drift draws them."""
    expected = sim_screen(fixture, keys, args, view=(pane.width, pane.height))
    wrong = []

    def same():
        wrong[:] = differences(pane.cells(), expected, pane.width, pane.height)
        return not wrong

    try:
        pane.wait_for("the simulated PC's screen after %s" % (" ".join(keys) or "no keys"), same)
    except Failure as failure:
        raise Failure("%s\n%d cells differ, first: %s" % (failure, len(wrong), "; ".join(wrong[:5])))


# ---- the cases ----

class TerminalCase(unittest.TestCase):
    """A test of drift in tmux: self.work, a folder of short 8.3 names (which the
    Linux program shows as C:\\TMP\\DRFTnnnn), and self.fixture in it."""

    def setUp(self):
        for n in range(os.getpid() % 10000, os.getpid() % 10000 + 10000):
            self.work = "/tmp/drft%04d" % (n % 10000)
            try:
                os.mkdir(self.work)
                break
            except FileExistsError:
                continue
        self.fixture = os.path.join(self.work, "ART")
        make_fixture(self.fixture)
        Pane.deadline = time.monotonic() + CASE_SECONDS

    def tearDown(self):
        for pane in list(Pane.running):
            pane.close()
        shutil.rmtree(self.work, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--drift", required=True)
    parser.add_argument("--screenshot", required=True)
    parser.add_argument("--render")
    options, rest = parser.parse_known_args()
    TOOLS.drift = os.path.abspath(options.drift)
    TOOLS.screenshot = os.path.abspath(options.screenshot)
    TOOLS.render = os.path.abspath(options.render) if options.render else None
    signal.signal(signal.SIGTERM, lambda *_: sys.exit("terminated"))
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)
