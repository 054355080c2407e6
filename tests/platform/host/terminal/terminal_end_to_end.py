#!/usr/bin/env python3
"""drift's terminal display end to end, under tmux.

Each case starts a private tmux server with one pane that runs drift with
DRIFT_DISPLAY=terminal in a fixture directory, types keys with send-keys, reads
the screen with capture-pane (text and colours) and checks it, against the
simulated PC's screen for the same files and keys where the two must agree. The
pane's shell records drift's exit code and the tty settings before and after, so
that the terminal can be seen restored after every way out.

    terminal_end_to_end.py DRIFT SIM_SCREEN GROUP [DRIFT_RENDER]

GROUP is one of: restore, signals, browser, names, viewer, jobs, characters, bounds, canvas; canvas
compares with DRIFT_RENDER's pictures. The servers are
killed on every path:
normally, on an exception, on SIGTERM, and by a watchdog should this script be
killed outright.
"""

import json
import os
import re
import shutil
import signal
import struct
import subprocess
import sys
import time

from drift_testing.images import Image
from drift_testing.sauce import ANSI, CHARACTER, sauce_record, sauce_tail
from drift_testing.x_session import dead_display

DRIFT = os.path.abspath(sys.argv[1])
SIM_SCREEN = os.path.abspath(sys.argv[2])
GROUP = sys.argv[3]
DRIFT_RENDER = os.path.abspath(sys.argv[4]) if len(sys.argv) > 4 else None

# Each wait is bounded; the whole group is bounded well below CTest's timeout.
WAIT_SECONDS = 10
GROUP_SECONDS = 150
GROUP_DEADLINE = time.monotonic() + GROUP_SECONDS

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


class Failure(Exception):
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
            fixture, self.state, script, " ".join("'%s'" % a for a in environment + list(before) + [DRIFT] + list(args)))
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
        return " ".join("'%s'" % a for a in self.environment + [DRIFT] + list(args))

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

    def text(self):
        return self.tmux("capture-pane", "-p")

    def cells(self):
        return parse_capture(self.tmux("capture-pane", "-p", "-e", "-N"))

    def flag(self, name):
        return self.tmux("display-message", "-p", "#{%s}" % name).strip()

    def wait_for(self, what, condition, seconds=WAIT_SECONDS):
        deadline = min(time.monotonic() + seconds, GROUP_DEADLINE)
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

    def expect_restored(self, exit_code):
        code = self.exit_code()
        check(code == exit_code, "exit code %d, wanted %d" % (code, exit_code))
        self.wait_for_text("after drift")
        check(self.flag("alternate_on") == "0", "the alternate screen is still on")
        check(self.flag("cursor_flag") == "1", "the cursor is still hidden")
        check(self.flag("wrap_flag") == "1", "autowrap is still off")
        check(self.file("stty.after") == self.file("stty.before"),
              "the tty settings differ: %s before, %s after" % (self.file("stty.before"), self.file("stty.after")))
        text = self.text()
        check("before drift" in text, "the normal screen is not back:\n" + text)


# ---- the simulated PC ----

def dos_path(linux_path):
    return "C:" + linux_path.upper().replace("/", "\\")


RGB_COLOUR = 0x1000000  # how sim_screen marks a 24-bit colour


def expected_colour(value):
    """A colour of sim_screen's as vga_colour() reads the terminal's."""
    if value is None or value < RGB_COLOUR:
        return value
    rgb = value & 0xFFFFFF
    return VGA_COLOURS.index(rgb) if rgb in VGA_COLOURS else ("rgb", rgb)


def sim_screen(fixture, keys, args=(), view=None):
    """The view the simulated PC's display shows after the keys, as rows of cells;
    view (columns, rows): pictures on the full canvas, in a terminal that size."""
    command = [SIM_SCREEN, fixture, dos_path(fixture)]
    if view:
        command += ["--view", "%dx%d" % view]
    for a in args:
        command += ["--arg", a]
    result = subprocess.run(command + list(keys), capture_output=True, text=True, timeout=60)
    check(result.returncode == 0, "sim_screen: " + result.stderr)
    screen = json.loads(result.stdout)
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

def restore_on_esc(work, fixture):
    pane = Pane(work, fixture)
    pane.wait_for_text("entry 1 of")
    pane.expect_taken_over()
    # In a terminal the window's part and its libraries are never loaded.
    with open("/proc/%d/maps" % pane.pid()) as maps:
        loaded = [name for name in ("drift-window", "libSDL2", "libX11") if name in maps.read()]
    check(not loaded, "drift in a terminal loaded " + ", ".join(loaded))
    pane.keys("Escape")
    pane.expect_restored(0)


def restore_on_ctrl_c(work, fixture):
    pane = Pane(work, fixture)
    pane.wait_for_text("entry 1 of")
    pane.keys("C-c")
    pane.expect_restored(255)


# Every signal that ends a process by default and can be caught: those whose
# default action dumps core, the plain ending ones, and the real-time signals.
ENDING_SIGNALS = [signal.SIGTERM, signal.SIGHUP, signal.SIGINT, signal.SIGQUIT, signal.SIGSEGV, signal.SIGABRT,
                  signal.SIGBUS, signal.SIGFPE, signal.SIGILL, signal.SIGTRAP, signal.SIGSYS, signal.SIGXCPU,
                  signal.SIGXFSZ, signal.SIGUSR1, signal.SIGUSR2, signal.SIGALRM, signal.SIGPIPE, signal.SIGVTALRM,
                  signal.SIGPROF, signal.SIGIO, signal.SIGPWR, signal.SIGSTKFLT, signal.SIGRTMIN,
                  signal.SIGRTMIN + 5, signal.SIGRTMAX]


def restore_on_signals(work, fixture):
    # Each signal ends drift by its default action: the shell sees 128 + the signal.
    for signal_number in ENDING_SIGNALS:
        pane = Pane(work, fixture)
        try:
            pane.wait_for_text("entry 1 of")
            pane.expect_taken_over()
            os.kill(pane.pid(), signal_number)
            pane.expect_restored(128 + signal_number)
        except Failure as failure:
            raise Failure("signal %d: %s" % (signal_number, failure))
        finally:
            pane.close()


def too_small(work, fixture):
    pane = Pane(work, fixture, width=79, height=30)
    pane.wait_for_text("after drift")
    check(pane.exit_code() == 1, "exit code %d in a terminal too small" % pane.exit_code())
    check("needs at least 80x25" in pane.text(), "no message in a terminal too small:\n" + pane.text())
    pane.expect_restored(1)
    pane.close()

    # Shrunk while running: the message until it is large enough again.
    pane = Pane(work, fixture)
    pane.wait_for_text("entry 1 of")
    pane.tmux("resize-window", "-x", "60", "-y", "20")
    pane.wait_for_text("drift needs a terminal of at least 80x25.")
    check("This one is 60x20" in pane.text(), "the message does not give the size:\n" + pane.text())
    pane.tmux("resize-window", "-x", "100", "-y", "30")
    pane.wait_for_text("entry 1 of")
    check("80x25" not in pane.text(), "the message stays after the terminal grew")
    pane.keys("Escape")
    pane.expect_restored(0)


def browser(work, fixture):
    for true_colour in (True, False):
        pane = Pane(work, fixture, true_colour=true_colour)
        try:
            pane.wait_for_text("TALL.ANS")
            pane.expect_taken_over()
            text = pane.text()
            check("ARCHIVE" in text and "DIR" in text, "no directory line:\n" + text)
            check("Sixty rows to glide through" in text and "drift tests" in text, "no SAUCE title:\n" + text)
            check("A small one" in text and "somebody" in text, "no SAUCE title:\n" + text)
            expect_same_as_sim(pane, fixture, [])
            pane.keys("Down", "Down")
            expect_same_as_sim(pane, fixture, ["Down", "Down"])
            pane.keys("End")
            expect_same_as_sim(pane, fixture, ["Down", "Down", "End"])
            pane.keys("Home", "Down", "Down", "Down", "Enter")  # SMALL.ANS
            pane.wait_for_text("Small")
            expect_same_as_sim(pane, fixture, ["Down", "Down", "End", "Home", "Down", "Down", "Down", "Enter"])
            pane.keys("Escape")
            pane.wait_for_text("TALL.ANS")
            pane.keys("Home", "Down", "Enter")  # into ARCHIVE
            pane.wait_for_text("OLD.ANS")
            expect_same_as_sim(pane, fixture, ["Down", "Down", "End", "Home", "Down", "Down", "Down", "Enter",
                                               "Esc", "Home", "Down", "Enter"])
            pane.keys("Escape")
            pane.expect_restored(0)
        except Failure as failure:
            raise Failure("%s: %s" % ("24-bit colour" if true_colour else "16 colours", failure))
        finally:
            pane.close()


def top_row_number(pane):
    for line in pane.text().split("\n"):
        if line.lstrip().startswith("Row "):
            return int(line.lstrip()[4:6])
    return None


def viewer(work, fixture):
    pane = Pane(work, fixture, args=["TALL.ANS"])
    pane.wait_for_text("Row 25")
    pane.expect_taken_over()
    check(top_row_number(pane) == 1, "the picture does not start at its first row:\n" + pane.text())
    expect_same_as_sim(pane, fixture, [], args=["TALL.ANS"])
    pane.keys("End")
    pane.wait_for_text("Row 60")
    expect_same_as_sim(pane, fixture, ["End"], args=["TALL.ANS"])
    # The whole terminal's height shows the picture: End puts its last row at the bottom.
    check(top_row_number(pane) == 60 - pane.height + 1, "End shows row %s on top" % top_row_number(pane))
    pane.keys("Home")
    expect_same_as_sim(pane, fixture, ["End", "Home"], args=["TALL.ANS"])
    # One Down from rest glides 12, 15 or 18 scan lines, by the friction phase: the
    # view comes to rest one whole row down in every case.
    pane.keys("Down")
    expect_same_as_sim(pane, fixture, ["End", "Home", "Down"], args=["TALL.ANS"])
    time.sleep(0.5)  # at rest
    # One PgDn from rest glides 376, 392 or 408 scan lines, by the friction phase.
    # The terminal shows the row that holds more than half of the top scan lines.
    rows = set()
    for start in (12, 15, 18):
        for glide in (376, 392, 408):
            position = start + glide
            rows.add(position // 16 + (1 if position % 16 >= 8 else 0) + 1)
    pane.keys("PgDn")
    pane.wait_for("the glide after PgDn", lambda: top_row_number(pane) in rows)
    time.sleep(1)
    check(top_row_number(pane) in rows, "PgDn came to rest at row %s, not one of %s" % (
        top_row_number(pane), sorted(rows)))
    pane.keys("Escape")
    pane.expect_restored(0)


def expect_given_back(pane, tty_before):
    """drift stopped with the terminal as the shell had it."""
    pane.wait_for("the alternate screen off", lambda: pane.flag("alternate_on") == "0")
    pane.wait_for_text("Stopped")
    check(pane.flag("cursor_flag") == "1", "the cursor is hidden while drift is stopped")
    check(pane.flag("wrap_flag") == "1", "autowrap is off while drift is stopped")
    check(pane.tty_settings() == tty_before, "the tty settings while drift is stopped are not the shell's")


def job_control(work, fixture):
    """Ctrl-Z and kill -TSTP stop drift with the terminal given back; fg takes it
    over again and draws the whole screen."""
    pane = Pane(work, fixture, shell=True)
    pane.wait_for_text("$")
    tty_before = pane.tty_settings()
    pane.type_line(pane.drift_command("TALL.ANS"))
    pane.wait_for_text("Row 25")
    pane.expect_taken_over()
    drift = pane.child_pid()

    pane.keys("C-z")
    expect_given_back(pane, tty_before)
    pane.type_line("fg")
    pane.wait_for("the alternate screen again", lambda: pane.flag("alternate_on") == "1")
    pane.expect_taken_over()
    expect_same_as_sim(pane, fixture, [], args=["TALL.ANS"])
    pane.keys("End")  # keys arrive at once again: raw mode is back
    pane.wait_for_text("Row 60")

    os.kill(drift, signal.SIGTSTP)
    expect_given_back(pane, tty_before)
    pane.type_line("fg")
    pane.wait_for("the alternate screen again", lambda: pane.flag("alternate_on") == "1")
    expect_same_as_sim(pane, fixture, ["End"], args=["TALL.ANS"])
    pane.keys("Escape")
    pane.wait_for("the alternate screen off", lambda: pane.flag("alternate_on") == "0")
    pane.type_line("echo drift ended $?")  # fg's status is drift's
    pane.wait_for_text("drift ended 0")
    check(pane.flag("alternate_on") == "0" and pane.flag("cursor_flag") == "1", "the terminal is not given back")
    check(pane.tty_settings() == tty_before, "the tty settings differ after drift")


def background_job(work, fixture):
    """drift started in the background stops before it touches the terminal, as
    a full-screen program does; TERM, HUP or INT then ends it by the signal with
    the shell's screen and settings untouched, and fg brings one to the front."""
    pane = Pane(work, fixture, bash=True)
    pane.wait_for_text("$")
    tty_before = pane.tty_settings()
    # The signal, and a CONT for the stopped job to take it (bash sends one itself
    # after TERM and HUP, when its table has the job stopped by then).
    for name, report in (("TERM", "Terminated"), ("HUP", "Hangup"), ("INT", "Interrupt")):
        # The quotes keep the typed line from holding the text the echo prints,
        # so that drift is typed only once the shell has cleared the screen and
        # written it (typed ahead, the next line's echo would come first and wrap
        # the text across two rows).
        pane.type_line("clear; echo 'the shell' before %s" % name)
        pane.wait_for_text("the shell before %s" % name)
        pane.type_line(pane.drift_command("TALL.ANS") + " &")
        pane.type_line("sleep 0.5; jobs; echo drift is pid$!.")
        pane.wait_for_text("Stopped")
        pane.wait_for("drift's pid", lambda: re.search(r"drift is pid(\d+)\.", pane.text()))
        drift = int(re.search(r"drift is pid(\d+)\.", pane.text()).group(1))
        pane.type_line("kill -%s %%1; kill -CONT %%1" % name)
        pane.wait_for("drift to end on %s" % name, lambda: not os.path.exists("/proc/%d" % drift))
        pane.type_line("jobs")  # the shell tells how the job ended before its next prompt
        pane.wait_for_text(report)
        text = pane.text()
        check("the shell before %s" % name in text, "the shell's screen was cleared on %s:\n%s" % (name, text))
        check(pane.flag("alternate_on") == "0" and pane.flag("cursor_flag") == "1",
              "the terminal's screen changed on %s" % name)
        check(pane.tty_settings() == tty_before, "the tty settings changed on %s" % name)
    pane.type_line("clear")
    pane.type_line(pane.drift_command("TALL.ANS") + " &")
    pane.type_line("sleep 0.5; jobs")
    pane.wait_for_text("Stopped")
    pane.type_line("fg")
    pane.wait_for_text("Row 25")
    pane.expect_taken_over()
    pane.keys("Escape")
    pane.wait_for("the alternate screen off", lambda: pane.flag("alternate_on") == "0")
    check(pane.tty_settings() == tty_before, "the tty settings differ after drift")


def keys_behind_a_flood(work, fixture):
    """Esc and Ctrl-C take effect at once behind 10,000 PgDn typed ahead."""
    for key, code in (("Escape", 0), ("C-c", 255)):
        pane = Pane(work, fixture, args=["TALL.ANS"])
        try:
            pane.wait_for_text("Row 25")
            pane.tmux("send-keys", "-N", "10000", "PageDown")
            pane.tmux("send-keys", key)
            started = time.monotonic()
            pane.expect_restored(code)
            took = time.monotonic() - started
            check(took < 3, "%s took %.1f s behind the flood" % (key, took))
        except Failure as failure:
            raise Failure("%s: %s" % (key, failure))
        finally:
            pane.close()


def ascii_without_utf8(work, fixture):
    """Under a locale without UTF-8 the terminal gets ASCII: the box of SMALL.ANS
    in + = |, the browser's shades and blocks in . : % #."""
    pane = Pane(work, fixture, args=["SMALL.ANS"], settings=dict(LC_ALL="C"))
    pane.wait_for_text("Small")
    text = pane.text()
    check("+==+" in text and all(ord(c) < 0x80 for c in text), "not in ASCII:\n" + text)
    pane.keys("Escape")
    pane.expect_restored(0)
    pane.close()

    pane = Pane(work, fixture, settings=dict(LC_ALL=None, LC_CTYPE="POSIX", LANG="C.UTF-8"))
    pane.wait_for_text("TALL.ANS")
    text = pane.text()
    check(all(ord(c) < 0x80 for c in text) and "#" in text and ":" in text, "not in ASCII:\n" + text)
    pane.keys("Escape")
    pane.expect_restored(0)
    pane.close()

    # LANG alone says UTF-8: CP437's own glyphs.
    pane = Pane(work, fixture, args=["SMALL.ANS"], settings=dict(LC_ALL=None, LANG="C.UTF-8"))
    pane.wait_for_text("Small")
    check("\u2554\u2550\u2550\u2557" in pane.text(), "no box in UTF-8:\n" + pane.text())
    pane.keys("Escape")
    pane.expect_restored(0)


def terminal_when_no_x_server_answers(work, fixture):
    """DISPLAY names an X server that is not running: the automatic choice draws
    in the terminal, without a word about the window."""
    pane = Pane(work, fixture, settings=dict(DRIFT_DISPLAY=None, DISPLAY=dead_display()))
    pane.wait_for_text("TALL.ANS")
    pane.expect_taken_over()
    expect_same_as_sim(pane, fixture, [])
    pane.keys("Escape")
    pane.expect_restored(0)
    check("drift:" not in pane.text(), "drift said something:\n" + pane.text())


def huge_picture(work):
    """A sparse file of 1 GB without line ends or 1Ah: a coloured first row, and
    markers at the start of rows 255, 256, 10,000 and beyond (80 columns a row)."""
    folder = os.path.join(work, "HUGE")
    os.makedirs(folder)
    with open(os.path.join(folder, "HUGE.ANS"), "wb") as f:
        f.write(b"\x1b[1;33mFIRST ROW of a gigabyte without line ends")
        for row in (255, 256, 10000, 10001, 10100):
            f.seek((row - 1) * 80)
            f.write(b"\x1b[1;36mROW %d" % row)
        f.truncate(1 << 30)
    return folder


def huge_file(work, fixture):
    """Reading a 1 GB file stops at the canvas's last row: End shows row 10,000 at
    once and nothing after it, and an Esc typed before the picture is up ends
    drift, on the full canvas and on the VGA's."""
    folder = huge_picture(work)
    pane = Pane(work, folder, args=["HUGE.ANS"])
    pane.wait_for_text("FIRST ROW")
    pane.keys("End")
    # Ten thousand rows of the file are read first: seconds under the
    # sanitizers on a busy machine.
    pane.wait_for_text("ROW 10000", seconds=60)
    check("ROW 10001" not in pane.text() and "ROW 10100" not in pane.text(),
          "rows past the canvas's limit were read:\n" + pane.text())
    pane.keys("Escape")
    pane.expect_restored(0)
    pane.close()

    for args in (["HUGE.ANS"], ["--vga", "HUGE.ANS"]):
        pane = Pane(work, folder, args=args)
        pane.tmux("send-keys", "Escape")
        pane.expect_restored(0)
        pane.close()

    pane = Pane(work, folder, args=["--vga", "HUGE.ANS"])
    pane.wait_for_text("FIRST ROW")
    pane.keys("End")
    pane.wait_for("the glide to the VGA's bottom row", lambda: "FIRST ROW" not in pane.text())
    check("ROW 256" not in pane.text(), "the VGA canvas read past row 255:\n" + pane.text())
    pane.keys("Escape")
    pane.expect_restored(0)


# ---- the whole picture, against drift-render ----

# The glyphs the wide picture is drawn in, as CP437 bytes and as the terminal shows them.
WIDE_GLYPHS = {b" "[0]: " ", 0xDB: "\u2588", 0xB0: "\u2591", 0xB1: "\u2592", 0xB2: "\u2593", 0xDC: "\u2584",
               0xDF: "\u2580"}
WIDE_GLYPHS.update({c: chr(c) for c in range(ord("A"), ord("Z") + 1)})
WIDE_COLUMNS, WIDE_ROWS = 160, 300


def without_memory_for_the_full_canvas(work, fixture):
    """Under an address-space limit that leaves no room for the full canvas, the
    picture is shown on the VGA's, and row 25 says so after the view."""
    if not shutil.which("prlimit"):
        print("skip: no prlimit")
        return
    if address_sanitized(DRIFT):
        print("skip: AddressSanitizer reserves more address space than the limit leaves")
        return
    pane = Pane(work, fixture, before=["prlimit", "--as=%d" % (60 << 20)])
    try:
        pane.wait_for_text("TALL.ANS")
        check("No memory" not in pane.text(), "a notice before any view:\n" + pane.text())
        pane.keys("Home", "Down", "Down", "Down", "Down", "Enter")  # TALL.ANS
        pane.wait_for_text("Row 01")
        pane.keys("Escape")
        pane.wait_for_text("No memory for the whole picture: only the VGA's 255 rows shown")
        pane.keys("Escape")
        pane.expect_restored(0)
    finally:
        pane.close()


def wide_picture(folder):
    """300 rows of 160 columns, as its SAUCE record says, in 24-bit colours and the
    attribute's: each cell a glyph and colours of its own row and column, so that a
    view one cell off shows other cells."""
    art = [b"\x1b[0m"]
    glyphs = sorted(WIDE_GLYPHS)
    for row in range(WIDE_ROWS):
        for column in range(WIDE_COLUMNS):
            if column % 4 == 0:
                art.append(b"\x1b[1;%d;%d;%dt" % (row * 5 % 256, column * 3 % 256, (row + column) % 256))
            if column % 6 == 0:
                art.append(b"\x1b[0;%d;%d;%dt" % (column % 128, row % 128, (row * column) % 256))
            if column % 10 == 9:
                art.append(b"\x1b[0;%d;%dm" % (30 + row % 8, 40 + column % 8))
            art.append(bytes([glyphs[(row * 7 + column * 3) % len(glyphs)]]))
    record = sauce_record(title="Wide, tall and in 24-bit colour", author="drift tests", data_type=CHARACTER,
                          file_type=ANSI, columns=WIDE_COLUMNS)
    with open(os.path.join(folder, "WIDE.ANS"), "wb") as f:
        f.write(b"".join(art) + b"\x1a" + record)
    # Each glyph once, white on black, for telling ink from paper in the PNG.
    with open(os.path.join(folder, "GLYPHS.ANS"), "wb") as f:
        f.write(b"\x1b[0;1;37m" + bytes(glyphs))
    return glyphs


def rendered(folder, name, dump=False):
    output = os.path.join(folder, name + (".dump" if dump else ".png"))
    result = subprocess.run([DRIFT_RENDER] + (["--dump"] if dump else ["--cell-width", "8"]) +
                            [os.path.join(folder, name), output], capture_output=True, text=True, timeout=60)
    check(result.returncode == 0, "drift-render %s: %s" % (name, result.stderr))
    sizes = dict(line.split(": ") for line in result.stdout.split("\n") if ": " in line)
    if dump:
        cells = open(output, "rb").read()
        return cells[cells.index(b"\n") + 1:], int(sizes["columns"]), int(sizes["rows"])  # after its first line
    return Image.from_file(output)


def rendered_cells(folder, glyphs):
    """The picture's cells as drift-render draws them: the glyph of its dump, and the
    colours of its PNG where the glyph has ink and where it has paper (None where
    it has none of one)."""
    dump, columns, rows = rendered(folder, "WIDE.ANS", dump=True)
    check(columns == WIDE_COLUMNS and rows >= WIDE_ROWS, "drift-render saw %d x %d cells" % (columns, rows))
    masks = {}
    reference = rendered(folder, "GLYPHS.ANS")
    for index, glyph in enumerate(glyphs):
        masks[glyph] = [(x, y) for y in range(16) for x in range(8) if reference.pixel(index * 8 + x, y) != 0]
    picture = rendered(folder, "WIDE.ANS")

    def cell(row, column):
        if row >= rows:
            return (ord(" "), None, None)  # below the picture's own rows: black
        glyph = dump[(row * columns + column) * 2]
        ink = set(masks.get(glyph, ()))  # 0: a cell nothing was drawn in
        colours = {}
        for y in range(16):
            for x in range(8):
                colour = picture.pixel(column * 8 + x, row * 16 + y)
                colours.setdefault((x, y) in ink, set()).add(colour)
        for kind in colours.values():
            check(len(kind) == 1, "cell (%d,%d) of the PNG has colours %s" % (column + 1, row + 1, kind))
        fg, bg = (vga_colour(("rgb", colours[k].pop())) if k in colours else None for k in (True, False))
        return (ord(WIDE_GLYPHS.get(glyph, " ")), fg, bg)
    return cell, rows


def far_corner(work, fixture):
    """A picture taller than 255 rows and wider than 80 columns, in 24-bit colour:
    End and then Right until it stops show its bottom right corner, cell for cell
    as drift-render draws it."""
    folder = os.path.join(work, "WIDE")
    os.makedirs(folder)
    glyphs = wide_picture(folder)
    cell, rows = rendered_cells(folder, glyphs)
    # drift-render's picture has its own rows; the viewer glides down to the row
    # its last cell wrapped the cursor to as well.
    rows += 1
    pane = Pane(work, folder, args=["WIDE.ANS"])
    width, height = pane.width, pane.height
    expected = [[cell(rows - height + r, WIDE_COLUMNS - width + c) for c in range(width)] for r in range(height)]

    def shown_differences():
        return differences(pane.cells(), expected, width, height)
    pane.wait_for("the picture", lambda: pane.cells()[0][0][0] == ord(WIDE_GLYPHS[glyphs[0]]))
    pane.keys("End")
    # Right pressed until the glide reaches the right edge; each press from rest
    # glides 18 pixel columns, and one that meets the edge bounces back by less
    # than half a cell, which the terminal shows as the edge.
    pane.keys("Right", "Right", "Right", "Right")
    for _ in range(60):
        time.sleep(0.4)
        if not shown_differences():
            break
        pane.keys("Right")
    wrong = shown_differences()
    check(not wrong, "%d cells differ from drift-render's, first: %s\n%s" % (
        len(wrong), "; ".join(wrong[:5]), pane.text()))
    pane.keys("Escape")
    pane.expect_restored(0)


def picture_look(work, fixture):
    """A picture's own look in a 24-bit terminal: an XBin with its own palette and
    512 glyphs shows each character's usual glyph in the palette's colours, the
    foreground of attribute bits 0-2 (bit 3 chose the glyphs); a picture whose
    record names an Amiga font shows its ISO 8859-1 characters."""
    folder = os.path.join(work, "LOOK")
    os.makedirs(folder)
    columns, rows = 40, 8
    characters = bytes(range(0x41, 0x5B)) + bytes(range(0xB0, 0xE0))
    palette = bytes((n * 4 + c * 21) % 64 for n in range(16) for c in range(3))
    cells = []
    for r in range(rows):
        for c in range(columns):
            cells.append((characters[(r * 7 + c * 3) % len(characters)], (r * 3 + c * 5) % 128))
    xbin = (b"XBIN\x1a" + struct.pack("<HHBB", columns, rows, 16, 0x13) + palette + bytes(512 * 16)
            + b"".join(bytes(cell) for cell in cells))
    with open(os.path.join(folder, "LOOK.XB"), "wb") as f:
        f.write(xbin)

    def colour(n):
        rgb = palette[3 * n:3 * n + 3]
        return vga_colour(("rgb", int.from_bytes(bytes(v << 2 | v >> 4 for v in rgb), "big")))
    pane = Pane(work, folder, args=["LOOK.XB"])
    expected = [[(ord(bytes([ch]).decode("cp437")), colour(attr & 7), colour(attr >> 4 & 7))
                 for ch, attr in cells[r * columns:(r + 1) * columns]] for r in range(rows)]
    expected += [[(ord(" "), None, None)] * columns for _ in range(pane.height - rows)]
    wrong = []

    def same():
        wrong[:] = differences(pane.cells(), expected, pane.width, pane.height)
        return not wrong
    try:
        pane.wait_for("the XBin in its own palette", same)
    except Failure as failure:
        raise Failure("%s\n%d cells differ, first: %s" % (failure, len(wrong), "; ".join(wrong[:5])))
    pane.keys("Escape")
    pane.expect_restored(0)

    record = bytearray(sauce("Amiga", "drift tests")[1:])
    record[94], record[95] = 1, 0  # character art, ASCII
    record[106:106 + 13] = b"Amiga Topaz 1"
    with open(os.path.join(folder, "AMIGA.ASC"), "wb") as f:
        f.write(b"caf\xe9 \xa9 \xbd\r\n\x1a" + bytes(record))
    pane = Pane(work, folder, args=["AMIGA.ASC"])
    pane.wait_for("ISO 8859-1's characters", lambda: "caf\u00e9 \u00a9 \u00bd" in pane.text())
    pane.keys("Escape")
    pane.expect_restored(0)


def make_names_fixture(folder):
    """A folder of real names: spaces, UTF-8 (with and without CP437 glyphs), three
    that collide as aliases, one upper-case 8.3 name, an empty file and one nobody
    may read."""
    os.makedirs(os.path.join(folder, "Sub Folder"))
    pictures = {
        "mt-black sheep.ans": b"\x1b[1;37mBlack sheep on the hill\r\n" + sauce("Black Sheep", "mt"),
        "Caf\u00e9 \u00d1and\u00fa.ans": b"cafe\r\n",
        "\u65e5\u672c\u306e\u30a2\u30fc\u30c8.ans": b"nihon\r\n",
        "ANSI_Star_Wars_Episode_I.ans": b"one\r\n",
        "ANSI_Star_Wars_Episode_II.ans": b"two\r\n",
        "ANSI_Star_Wars_Episode_III.ans": b"three\r\n",
        "TIDES.ANS": b"High tide at noon\r\n",
        "empty.ans": b"",
        "locked.ans": b"secret\r\n",
    }
    for name, data in pictures.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
    os.chmod(os.path.join(folder, "locked.ans"), 0)


def long_names(work, fixture):
    """The browser shows real names as they are, where it is and the highlight's
    place; the filter keeps what holds its text; an entry that cannot be shown
    says why; a name shown opens when typed on the command line."""
    folder = os.path.join(work, "Long Names")
    make_names_fixture(folder)
    pane = Pane(work, folder, width=100, height=30)
    try:
        pane.wait_for_text("entry 1 of")
        text = pane.text()
        for shown in ("Sub Folder", "mt-black sheep.ans", "Caf\u00e9 \u00d1and\u00fa.ans", "\u00bf" * 6 + ".ans",
                      "ANSI_Star_Wars_Episode_I.ans", "ANSI_Star_Wars_Episode_II.ans",
                      "ANSI_Star_Wars_Episode_III.ans", "Black Sheep"):
            check(shown in text, "%r is not shown:\n%s" % (shown, text))
        check("~" not in text, "an alias is shown:\n" + text)
        lines = text.rstrip("\n").split("\n")
        check(lines[-1].startswith(folder) and lines[-1].rstrip().endswith("entry 1 of 11"),
              "the last row is not the path and the place:\n" + lines[-1])
        pane.keys("End")
        pane.wait_for_text("entry 11 of 11")
        pane.keys("/", "s", "h", "e", "e", "p", "Enter")
        pane.wait_for_text("/sheep")
        check("TIDES.ANS" not in pane.text(), "the filter kept TIDES.ANS:\n" + pane.text())
        pane.keys("Escape")
        pane.wait_for_text("TIDES.ANS")
        pane.keys("e", "m", "p", "Enter")
        pane.wait_for_text("empty.ans is empty")
        if os.geteuid() != 0:
            pane.keys("Home", "l", "o", "c", "Enter")
            pane.wait_for_text("locked.ans cannot be read: no permission")
        pane.keys("Home", "m", "t", "Enter")
        pane.wait_for_text("Black sheep on the hill")
        pane.keys("q")
        pane.wait_for_text("entry")
        pane.keys("Escape")
        pane.expect_restored(0)
    finally:
        pane.close()
    for typed, shown in (("mt-black sheep.ans", "Black sheep on the hill"), ("tides.ans", "High tide at noon")):
        pane = Pane(work, folder, args=[typed])
        try:
            pane.wait_for_text(shown)
            pane.keys("Escape")
            pane.expect_restored(0)
        finally:
            pane.close()


def five_hundred_bells(work, fixture):
    # On the VGA's canvas every BEL rings: each used to hold drift for 75 ms with
    # keys unread, 37.5 s for this picture. It shows at once, and one Esc ends it.
    folder = os.path.join(work, "BELLS")
    os.makedirs(folder)
    with open(os.path.join(folder, "BELLS.ANS"), "wb") as f:
        f.write(b"\a" * 500 + b"\x1b[1;32m500 bells rung\r\n")
    began = time.monotonic()
    pane = Pane(work, folder, args=["--vga", "BELLS.ANS"])
    pane.wait_for_text("500 bells rung")
    shown = time.monotonic() - began
    print("     500 bells: shown %.2f s after drift started" % shown)
    check(shown < 5, "the picture of 500 bells took %.1f s to show" % shown)
    pane.keys("Escape")
    pane.expect_restored(0)


GROUPS = {
    "restore": [restore_on_esc, restore_on_ctrl_c, too_small, keys_behind_a_flood],
    "signals": [restore_on_signals],
    "browser": [browser],
    "names": [long_names],
    "viewer": [viewer, five_hundred_bells],
    "jobs": [job_control, background_job],
    "characters": [ascii_without_utf8, terminal_when_no_x_server_answers],
    "bounds": [huge_file],
    "canvas": [far_corner, picture_look, without_memory_for_the_full_canvas],
}


def main():
    # A short path of 8.3 names, which the Linux program shows as C:\TMP\DRFTnnnn.
    for n in range(os.getpid() % 10000, os.getpid() % 10000 + 10000):
        work = "/tmp/drft%04d" % (n % 10000)
        try:
            os.mkdir(work)
            break
        except FileExistsError:
            continue
    fixture = os.path.join(work, "ART")
    make_fixture(fixture)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit("terminated"))
    failures = 0
    passed = 0
    try:
        for case in GROUPS[GROUP]:
            try:
                case(work, fixture)
                passed += 1
                print("ok   %s" % case.__name__)
            except Failure as failure:
                failures += 1
                print("FAIL %s: %s" % (case.__name__, failure))
            finally:
                for pane in list(Pane.running):
                    pane.close()
    finally:
        for pane in list(Pane.running):
            pane.close()
        shutil.rmtree(work, ignore_errors=True)
    print("%d passed, %d failed" % (passed, failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
