"""drift's SDL window end to end under Xvfb: the window's pixels against
drift-render's PNG of the same screen. A browser screen is what the simulated
PC shows for the same files and keys, written as ANSI art for drift-render; a
picture is drift-render's PNG of the file itself (on the full canvas, or with
--vga on the VGA's), cut at the scan line and pixel column the view has
reached. 9-dot cells of 80-column pictures are checked against the VGA's rule
for the ninth column; the wide, tall and 24-bit pictures made here against
drift-render's own 9-dot cells.

usage: sdl_window_test.py --drift PATH --render PATH --screenshot PATH
                          --fixtures DIRECTORY --failures DIRECTORY
                          [unittest arguments]"""

import argparse
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import unittest

from drift_testing.images import Image
from drift_testing.sauce import ANSI, CHARACTER, EIGHT_DOT_CELLS, ICE_COLOURS, STRETCHED_PIXELS, sauce_tail
from drift_testing.screenshot import screenshot
from drift_testing.x_session import DriftWindow, XSession

TOOLS = None

PALETTE = [0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
           0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF]
SCREEN_LINES = 400
# A wait for what the window shows gives up only long after a machine busy with
# every other test (and a sanitized drift) would have shown it.
WAIT_SECONDS = 30

# The glyphs the VGA's 9-dot font draws anew instead of widening the 8-dot ones
# ("M", "W", "0" and a few more): the ninth-column rule does not tell their dots,
# so their cells are left out of a 9-dot comparison.
REDRAWN_IN_9_DOTS = {0x1D, 0x30, 0x4D, 0x54, 0x56, 0x57, 0x58, 0x59, 0x5A, 0x6D, 0x76, 0x77, 0x78,
                     0x91, 0x9B, 0x9D, 0x9E, 0xAB, 0xAC, 0xE8, 0xED}
LEFT_OUT = b"\x12\x34\x56"


def rgb(colour):
    return bytes([(colour >> 16) & 255, (colour >> 8) & 255, colour & 255])


def glide_positions(kick, phase):
    """The views of a glide from rest at the top after one key that gives the
    velocity kick, read when the friction's cycle stood at phase: the scan line
    each frame shows, until the velocity has run down to 0."""
    position, velocity, shown = 0, kick, []
    while velocity != 0:
        position += velocity
        phase += 1
        if phase == 3:
            phase = 0
            velocity -= 1 if velocity > 0 else -1
        shown.append(position)
    return shown


def sauce(width, flags=0):
    """The end of text and SAUCE record of an ANSi picture width columns wide."""
    return sauce_tail(title="Made by the window test", author="drift tests", group="", date="20240101",
                      data_type=CHARACTER, file_type=ANSI, columns=width, flags=flags)


def made_picture(columns, rows, true_colour=True, blink=False):
    """rows rows of columns cells without line ends, each row running on into the
    next as the canvas wraps at its width: characters and colours that differ
    from cell to cell and row to row, so that no two views of the picture look
    alike. With true_colour, nine rows in ten take 24-bit colours; the tenth
    keeps the 16 colours (with blink, every third colour change sets bit 7)."""
    cells = []
    for r in range(rows):
        for c in range(columns):
            if c % 4 == 0:
                if true_colour and r % 10 != 9:
                    cells.append(b"\x1b[1;%d;%d;%dt" % ((r * 5 + c) % 256, (c * 3) % 256, ((r + c) * 11) % 256))
                    if c % 8 == 0:
                        cells.append(b"\x1b[0;%d;%d;%dt" % (c % 256, (r * 3) % 256, 64 + (c // 8) % 128))
                else:
                    cells.append(b"\x1b[0;%s%d;%dm" % (b"5;" if blink and c % 12 == 0 else b"", 30 + (r + c // 4) % 8,
                                                       40 + (r // 3 + c // 8) % 8))
            if (r + c) % 5:
                cells.append(bytes([0x21 + (r * 7 + c * 13) % 94]))
            else:
                cells.append(bytes([b"\xdb\xb1\xc4\xb3\xdc"[(r * c) % 5]]))
    return b"".join(cells)


def made_xbin(columns, rows, font_height):
    """An XBin of its own palette and its own font of 512 glyphs font_height lines
    tall, uncompressed: glyphs, attributes (bit 3 choosing the second 256 glyphs)
    and colours that differ from cell to cell and row to row."""
    header = b"XBIN\x1a" + struct.pack("<HHBB", columns, rows, font_height, 0x01 | 0x02 | 0x10)
    palette = bytes((n * 4 + c * 21) % 64 for n in range(16) for c in range(3))
    font = bytes((g * 37 + y * 11 + (g >> 8) * 5) % 256 for g in range(512) for y in range(font_height))
    cells = b"".join(bytes([(r * 7 + c * 13) % 256, (r * 3 + c * 5) % 256]) for r in range(rows) for c in range(columns))
    return header + palette + font + cells


class Canvas:
    """A picture as drift-render gives it: the PNG of its rows in 8-dot cells
    and the cells behind it (video memory, whose offsets wrap, or the full
    canvas's rows)."""

    def __init__(self, png, memory, rows, columns=80, wraps=True):
        # drift-render's PNG has the picture's own rows; the window shows a
        # shorter picture on a screen of 25, black below it.
        if png.height < SCREEN_LINES:
            png = Image(png.width, SCREEN_LINES, png.lines + [bytes(3 * png.width)] * (SCREEN_LINES - png.height))
        self.png, self.memory, self.rows, self.columns, self.wraps = png, memory, rows, columns, wraps

    def cell(self, row, column):
        offset = (row * self.columns + column) * 2
        if self.wraps:
            offset &= 0xFFFF
        return tuple(self.memory[offset:offset + 2]) if offset < len(self.memory) else (0, 0)

    def screen(self, cell_width, blink_visible):
        """The whole canvas as the window draws it: 8- or 9-dot cells, blinking
        characters in the given phase, redrawn 9-dot glyphs left out."""
        if cell_width == 8 and blink_visible:
            return self.png
        lines = []
        for row in range(self.png.height // 16):
            cells = [self.cell(row, column) for column in range(self.columns)]
            for glyph_line in range(16):
                source = self.png.lines[row * 16 + glyph_line]
                parts = []
                for column, (character, attribute) in enumerate(cells):
                    paper = rgb(PALETTE[(attribute >> 4) & 7])
                    if cell_width == 9 and character in REDRAWN_IN_9_DOTS:
                        parts.append(LEFT_OUT * 9)
                        continue
                    if attribute & 0x80 and not blink_visible:
                        dots = paper * 8
                    else:
                        dots = source[column * 24:(column + 1) * 24]
                    if cell_width == 9:
                        dots += dots[21:24] if 0xC0 <= character <= 0xDF else paper
                    parts.append(dots)
                lines.append(b"".join(parts))
        return Image(self.columns * cell_width, len(lines), lines)


def left_out_like(shot, canvas, first_row, cell_width):
    """The screenshot with the cells a 9-dot comparison leaves out marked."""
    if cell_width != 9:
        return shot
    lines = list(shot.lines)
    for row in range(25):
        for column in range(80):
            if canvas.cell(first_row + row, column)[0] in REDRAWN_IN_9_DOTS:
                for y in range(row * 16, row * 16 + 16):
                    line = lines[y]
                    lines[y] = line[:column * 27] + LEFT_OUT * 9 + line[(column + 1) * 27:]
    return Image(shot.width, shot.height, lines)


def render_report(arguments):
    """drift-render run with arguments; the numbers it printed ("rows: N", ...) as a dict."""
    result = subprocess.run([TOOLS.render] + arguments, check=True, stdout=subprocess.PIPE, timeout=60)
    report = (line.split(": ", 1) for line in result.stdout.decode().splitlines())
    return {key: int(value) for key, value in report if value.isdigit()}


def render(scratch, name, path, vga=False):
    """drift-render's PNG in 8-dot cells and the cells of a file: on the full
    canvas, where the window shows a picture, or with vga on the VGA's canvas,
    where the window shows the browser and every picture of drift --vga."""
    png, dump = os.path.join(scratch, name + ".png"), os.path.join(scratch, name + ".dump")
    canvas = ["--vga"] if vga else []
    rows = render_report(canvas + ["--cell-width", "8", path, png])["rows"]
    cells = render_report(canvas + ["--dump", path, dump])
    with open(dump, "rb") as memory:
        memory.readline()  # the dump's first line says what it holds
        return Canvas(Image.from_file(png), memory.read(), rows, cells.get("columns", 80), wraps=vga)


def simulated_screen(scratch, directory, keys):
    """What the simulated PC shows for the files of directory after keys, as a
    Canvas of 25 rows (plus the row drift-render's wrap adds)."""
    name = "sim-" + ("-".join(keys) or "start")
    ansi = os.path.join(scratch, name + ".ans")
    simulated = screenshot(TOOLS.screenshot, directory, keys, "cells", dos_folder="C:\\DRIFT")
    screenshot(TOOLS.screenshot, directory, keys, "ansi", ansi, dos_folder="C:\\DRIFT")
    canvas = render(scratch, name, ansi, vga=True)
    assert canvas.memory[:4000] == simulated, "drift-render does not reproduce the simulated screen"
    return canvas


class SdlWindowTest(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.mkdtemp(prefix="drift-sdl-")
        self.art = os.path.join(self.scratch, "art")
        shutil.copytree(TOOLS.fixtures, self.art)
        self.failures = 0

    def tearDown(self):
        shutil.rmtree(self.scratch, ignore_errors=True)

    # ---- comparing ----

    def wait_for(self, window, want, what, timeout=WAIT_SECONDS):
        """Screenshots until want(shot) gives something other than None."""
        deadline = time.monotonic() + timeout
        while True:
            shot = window.screenshot()
            found = want(shot)
            if found is not None:
                return found
            if time.monotonic() > deadline:
                os.makedirs(TOOLS.failures, exist_ok=True)
                path = os.path.join(TOOLS.failures, "%s-%d.png" % (self.id().split(".")[-1], self.failures))
                self.failures += 1
                shot.save(path)
                self.fail("the window never showed %s (see %s); drift said: %s" % (what, path, window.stderr()))
            time.sleep(0.1)

    def assert_shows(self, window, canvas, cell_width, what, first_line=0):
        """The window shows the canvas from first_line on, in one blink phase or
        the other."""
        first_row = first_line // 16
        screens = [canvas.screen(cell_width, visible) for visible in (True, False)]
        wanted = [screen.crop(0, first_line, screen.width, SCREEN_LINES) for screen in screens]

        def matches(shot):
            if (shot.width, shot.height) != (wanted[0].width, SCREEN_LINES):
                return None
            shot = left_out_like(shot, canvas, first_row, cell_width)
            return True if any(shot.lines == w.lines for w in wanted) else None

        self.wait_for(window, matches, what)

    def offset_shown(self, shot, screens):
        """The scan line of the canvas at the top of the window, or None."""
        for screen in screens:
            for y in range(screen.height - SCREEN_LINES + 1):
                if screen.lines[y] == shot.lines[0] and screen.lines[y:y + SCREEN_LINES] == shot.lines:
                    return y
        return None

    # ---- the tests ----

    def test_mouse_in_the_browser(self):
        """The wheel moves the list three lines a notch and back; a click on a line
        of the list selects it, a double click opens it; the window is called
        after the picture shown."""
        with XSession() as x, DriftWindow(x, TOOLS.drift, self.art) as window:
            self.assert_shows(window, simulated_screen(self.scratch, self.art, []), 9, "the browser")
            window.click(100, 8)  # the pointer over the window, on no line
            window.wheel(-1)
            self.assert_shows(window, simulated_screen(self.scratch, self.art, ["down", "down", "down"]), 9,
                              "the highlight three lines down")
            window.wheel(1)
            self.assert_shows(window, simulated_screen(self.scratch, self.art, []), 9, "the highlight back")
            third_line = (17 - 1) * 16 + 8
            window.click(100, third_line)
            self.assert_shows(window, simulated_screen(self.scratch, self.art, ["down", "down"]), 9,
                              "the highlight on the line clicked")
            self.assertEqual(window.title(), "drift")
            window.click(100, third_line, repeat=2)
            self.assert_shows(window, render(self.scratch, "palette", os.path.join(self.art, "PALETTE.ANS")), 9,
                              "PALETTE.ANS")
            # The window is called after the picture: its name and its title.
            titled = "PALETTE.ANS - Colour and glyph chart - drift"
            self.wait_for(window, lambda shot: True if window.title() == titled else None, "the title " + titled)
            window.keys("Escape")
            self.wait_for(window, lambda shot: True if window.title() == "drift" else None, "the title drift again")
            window.keys("Escape")
            self.assertEqual(window.exit_code(), 0, window.stderr())

    def test_browser_and_picture_in_9_dot_cells(self):
        """The browser, a move of its highlight, a picture opened from it and the
        browser again, cell for cell as on the simulated PC."""
        with XSession() as x, DriftWindow(x, TOOLS.drift, self.art) as window:
            self.assertEqual(window.screenshot().width, 720)
            self.assert_shows(window, simulated_screen(self.scratch, self.art, []), 9, "the browser")
            window.keys("Down", "Down")
            self.assert_shows(window, simulated_screen(self.scratch, self.art, ["down", "down"]), 9,
                              "the highlight on PALETTE.ANS")
            window.keys("Return")
            self.assert_shows(window, render(self.scratch, "palette", os.path.join(self.art, "PALETTE.ANS")), 9,
                              "PALETTE.ANS")
            window.keys("Escape")
            self.assert_shows(window, simulated_screen(self.scratch, self.art, ["down", "down", "enter", "esc"]), 9,
                              "the browser after the picture")
            window.keys("Escape")
            self.assertEqual(window.exit_code(), 0, window.stderr())

    def test_picture_glides_by_scan_lines(self):
        """A tall picture in 8-dot cells: at the top, at the bottom, after one
        Down (a stop between character rows) and in every frame of a glide,
        the window shows exactly 400 consecutive scan lines of the PNG."""
        canvas = render(self.scratch, "tall", os.path.join(self.art, "TALL.ANS"))
        limit = (canvas.rows - 25) * 16
        screens = [canvas.screen(8, visible) for visible in (True, False)]
        with XSession() as x, DriftWindow(x, TOOLS.drift, self.art, ["TALL.ANS"], cell_width=8) as window:
            self.assert_shows(window, canvas, 8, "the top of TALL.ANS")
            window.keys("End")
            self.assert_shows(window, canvas, 8, "the bottom of TALL.ANS", first_line=limit)
            window.keys("Home")
            self.assert_shows(window, canvas, 8, "the top again")

            # One Down from rest glides 3 + 3 + 3 + 2 ... scan lines: 12, 15 or 18
            # in all, by where the friction's three-frame cycle stood.
            window.keys("Down")
            self.assertIn(self.settle(window, screens), [glide_positions(3, phase)[-1] for phase in (0, 1, 2)])

            # One PgDn from the top: every frame of the glide shows a position the
            # viewer passes through, never a start address of one frame with the
            # row scan of another.
            window.keys("Home")
            self.assert_shows(window, canvas, 8, "the top again")
            glides = [glide_positions(16, phase) for phase in (0, 1, 2)]
            passed = {0}.union(*glides)
            window.keys("Next")
            seen = []
            while not seen or seen[-1] not in [glide[-1] for glide in glides] or len(seen) < 3:
                offset = self.offset_shown(window.screenshot(), screens)
                self.assertIn(offset, passed, "a frame of the glide shows a view the viewer never had")
                seen.append(offset)
                self.assertLess(len(seen), 100, "the glide never ended")
            self.assertGreater(len(set(seen)), 2, "the glide was not seen moving")
            self.assertEqual(seen, sorted(seen), "the view went back during the glide")
            self.assertTrue(any(set(seen) <= {0}.union(glide) for glide in glides),
                            "the views %s are not those of one glide" % seen)
            self.assertIn(self.settle(window, screens), [glide[-1] for glide in glides])
            window.keys("Escape")
            self.assertEqual(window.exit_code(), 0, window.stderr())

    def settle(self, window, screens, timeout=WAIT_SECONDS):
        """The offset once two screenshots a quarter second apart agree on it."""
        deadline = time.monotonic() + timeout
        last = None
        while time.monotonic() < deadline:
            offset = self.offset_shown(window.screenshot(), screens)
            self.assertIsNotNone(offset, "the window shows no 400 lines of the picture")
            if offset == last:
                return offset
            last = offset
            time.sleep(0.25)
        self.fail("the view never came to rest")

    def test_window_scales_by_whole_factors_and_ctrl_c_breaks(self):
        """The window opens at the largest whole factor that fits the desktop; a
        window of another size shows the VGA's screen at the largest whole factor
        that fits it, centred on black. Ctrl-C ends drift as Ctrl-Break does."""
        screens = self.palette_screens(vga=True)
        with XSession(1600, 1200) as x, DriftWindow(x, TOOLS.drift, self.art, ["--vga", "PALETTE.ANS"],
                                                    cell_width=8) as window:
            self.wait_for(window, scaled(screens, 1280, 800, 2), "the picture twice as large")
            window.move(0, 0)
            window.resize(1400, 1000)
            self.wait_for(window, scaled(screens, 1400, 1000, 2), "the picture twice as large, centred")
            window.resize(1000, 700)
            self.wait_for(window, scaled(screens, 1000, 700, 1), "the picture at its size, centred")
            window.keys("ctrl+c")
            self.assertEqual(window.exit_code(), 255, window.stderr())

    def test_lost_x_server_ends_drift_within_a_second(self):
        """The X server killed under the window, in the browser, in a glide and
        filling the screen: drift ends within a second, exit code 1, with one
        line of its own."""
        for what, arguments, keys in (("in the browser", [], []), ("in a glide", ["TALL.ANS"], ["End"]),
                                      ("filling the screen", ["PALETTE.ANS"], ["alt+Return"])):
            with self.subTest(what), XSession() as x, DriftWindow(x, TOOLS.drift, self.art, arguments) as window:
                window.screenshot()
                if keys:
                    window.keys(*keys)
                x.server.kill()
                x.server.wait()
                lost = time.monotonic()
                code = window.exit_code(timeout=5)
                took = time.monotonic() - lost
                self.assertEqual(code, 1, "%s: drift said %r" % (what, window.stderr()))
                # drift notices at its next frame, a seventieth of a second, and
                # ends at once (7 to 15 ms on an idle machine); the
                # bound leaves room for a machine busy with builds and sanitizers.
                # What it guards against hung for ever.
                self.assertLess(took, 3.0, what)
                self.assertEqual(window.stderr(), "drift: the window's X server has gone away\n", what)

    def test_alt_enter_fills_the_screen_without_a_window_manager(self):
        """With no window manager to ask, Alt-Enter covers the whole screen with
        the window, the picture at the largest whole factor that fits, and a
        second Alt-Enter gives the window back as it was."""
        screens = self.palette_screens()
        with XSession(1280, 1024) as x, DriftWindow(x, TOOLS.drift, self.art, ["PALETTE.ANS"], cell_width=8) as window:
            self.wait_for(window, scaled(screens, 640, 400, 1), "the picture in its window")
            window.keys("alt+Return")
            self.wait_for(window, scaled(screens, 1280, 1024, 2), "the picture filling the screen")
            window.keys("alt+Return")
            self.wait_for(window, scaled(screens, 640, 400, 1), "the picture in its window again")
            window.keys("Escape")
            self.assertEqual(window.exit_code(), 0, window.stderr())

    def test_no_sound_card_is_silent(self):
        """A sound library that finds no sound card says nothing on standard
        error: drift runs silent."""
        settings = dict(SDL_AUDIODRIVER="alsa", ALSA_CARD="DriftNoSuchCard")
        with XSession() as x, DriftWindow(x, TOOLS.drift, self.art, ["PALETTE.ANS"], settings=settings) as window:
            self.assert_shows(window, render(self.scratch, "palette", os.path.join(self.art, "PALETTE.ANS")), 9,
                              "PALETTE.ANS")
            window.keys("Escape")
            self.assertEqual(window.exit_code(), 0, window.stderr())
            self.assertEqual(window.stderr(), "")

    def test_a_tune_plays_as_square_waves_of_its_pitches(self):
        """A picture's ANSI music reaches the window's sound: SDL's disk driver
        keeps what drift plays, a second of octave 3's A (440 Hz) and then a
        second of octave 4's, each a square wave of its pitch, and silence after."""
        path = os.path.join(self.scratch, "tune", "TUNE.ANS")
        os.makedirs(os.path.dirname(path))
        with open(path, "wb") as picture:
            picture.write(b"\x1b[|MLT120L2O3A>A\x0ea tune\r\n")
        audio = os.path.join(self.scratch, "audio.raw")
        settings = dict(SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=audio)
        rate = 48000  # the window's sound, mono, 16 bits a sample

        def played():
            """The samples so far, and whether the tune is over: sound, and then
            a third of a second of silence."""
            with open(audio, "rb") as raw:
                data = raw.read()
            samples = struct.unpack("<%dh" % (len(data) // 2), data[:len(data) // 2 * 2])
            sounding = [i for i, sample in enumerate(samples) if sample != 0]
            return samples, sounding, bool(sounding) and len(samples) - sounding[-1] > rate // 3

        with XSession() as x, DriftWindow(x, TOOLS.drift, os.path.dirname(path), ["TUNE.ANS"],
                                          settings=settings) as window:
            deadline = time.monotonic() + 20
            while time.monotonic() < deadline and not (os.path.exists(audio) and played()[2]):
                time.sleep(0.2)
            window.keys("Escape")
            self.assertEqual(window.exit_code(), 0, window.stderr())
        samples, sounding, over = played()
        self.assertTrue(over, "the tune did not play and end within 20 s")
        first, last = sounding[0], sounding[-1]
        # The disk driver takes a buffer (512 samples, 10.7 ms) every whole 10 ms,
        # so its file runs up to 7 % faster than the clock that times the tune.
        seconds = (last - first + 1) / rate
        self.assertGreater(seconds, 1.95)
        self.assertLess(seconds, 2.2)

        def pitch(begin, end):
            changes = sum(1 for i in range(begin + 1, end) if (samples[i] > 0) != (samples[i - 1] > 0))
            return changes / 2 / ((end - begin) / rate)

        middle = (first + last) // 2
        # A tenth of a second apart from where the tones change.
        margin = rate // 10
        self.assertAlmostEqual(pitch(first + margin, middle - margin), 440, delta=5)
        self.assertAlmostEqual(pitch(middle + margin, last - margin), 880, delta=9)

    # ---- the full canvas: wide, tall, 24-bit pictures ----

    def made_art(self, name, data):
        """A directory of its own holding one picture; the picture's path."""
        directory = os.path.join(self.scratch, name.split(".")[0].lower())
        os.makedirs(directory)
        path = os.path.join(directory, name)
        with open(path, "wb") as picture:
            picture.write(data)
        return path

    def whole_picture(self, path, arguments=()):
        """drift-render's PNG of the whole picture, and its height in rows."""
        png = os.path.join(self.scratch, os.path.basename(path) + ".png")
        rows = render_report(list(arguments) + [path, png])["rows"]
        return Image.from_file(png), rows

    def as_viewed(self, png, rows):
        """drift-render's PNG has the picture's own rows; the viewer glides down to
        the row its last cell wrapped the cursor to as well: the PNG with that
        blank row under it, and the viewer's height in rows."""
        return Image(png.width, png.height + 16, png.lines + [bytes(3 * png.width)] * 16), rows + 1

    def sideways_offset(self, shot, png, top, place):
        """The pixel column of the picture at the view's left edge, the view
        being at scan line top: None unless the screenshot shows exactly that
        part of the picture at place (left, top, width, height) on black."""
        left, y, width, height = place
        if not shows_on_black(shot, left, y, width, height):
            return None
        first = shot.lines[y][3 * left:3 * (left + width)]
        for x in range(png.width - width + 1):
            if png.lines[top][3 * x:3 * (x + width)] == first:
                if shot.crop(left, y, width, height).lines == png.crop(x, top, width, height).lines:
                    return x
        return None

    def glide_to_the_right_edge(self, window, png, top, place, edge):
        """Right, again and again from rest, until the view rests at the right
        edge; the pixel column it rests at. From rest, Right glides 12 to 18
        pixel columns, and a glide that reaches the edge with a speed of 2 or 3
        bounces back one column a frame until friction stops it, so it rests
        up to 3 columns short of the edge."""
        offsets = []
        while True:
            offset = self.settle_at(lambda: self.sideways_offset(window.screenshot(), png, top, place))
            self.assertLessEqual(offset, edge, "the view went past the picture's right edge")
            offsets.append(offset)
            if offset >= edge - 3:
                return offset
            self.assertLess(len(offsets), 60, "the view never reached the right edge: %s" % offsets)
            window.keys("Right")

    def settle_at(self, measure, timeout=WAIT_SECONDS):
        """A measure of the window once two of them a quarter second apart agree."""
        deadline = time.monotonic() + timeout
        last = None
        while time.monotonic() < deadline:
            value = measure()
            if value is not None and value == last:
                return value
            last = value
            time.sleep(0.25)
        self.fail("the window never came to rest on a view of the picture")

    def test_wide_tall_24_bit_picture_to_the_bottom_and_the_right_edge(self):
        """A picture of 160 columns (its SAUCE width) and 300 rows in 24-bit
        colours gets a window as wide as nine tenths of the screen hold (128
        columns of 9 dots) and keeps 25 rows; End and Right glide it to its last
        row and rightmost column, where the window shows exactly what
        drift-render draws there. Back in the browser the window is 80x25 again."""
        path = self.made_art("WIDE.ANS", made_picture(160, 300) + sauce(160))
        png, rows = self.whole_picture(path, ["--cell-width", "9"])
        self.assertEqual((png.width, rows), (160 * 9, 300))
        png, rows = self.as_viewed(png, rows)  # the last cell wraps the cursor to row 301
        place = (0, 0, 128 * 9, SCREEN_LINES)
        bottom = (rows - 25) * 16
        with XSession(1280, 1024) as x, DriftWindow(x, TOOLS.drift, os.path.dirname(path)) as window:
            self.wait_for(window, lambda shot: True if shot.width == 720 else None, "the browser's window")
            window.keys("Down", "Return")
            self.wait_for(window, lambda shot: self.sideways_offset(shot, png, 0, place) == 0 or None,
                          "the top left of the picture, 1152 pixels wide")
            window.keys("End")
            self.wait_for(window, lambda shot: self.sideways_offset(shot, png, bottom, place) == 0 or None,
                          "the bottom left of the picture")
            self.glide_to_the_right_edge(window, png, bottom, place, (160 - 128) * 9)
            window.keys("Escape")
            self.wait_for(window, lambda shot: True if (shot.width, shot.height) == (720, 400) else None,
                          "the browser's window again")
            window.keys("Escape")
            self.assertEqual(window.exit_code(), 0, window.stderr())

    def test_ice_colours_and_8_dot_letter_spacing_from_the_record(self):
        """A record with iCE colours and 8-dot letter spacing: the window draws
        8-dot cells (144 columns in the same 1152 pixels), bit 7 brightens the
        background instead of blinking, and the sideways glide ends where the
        picture's last column is the window's last, in 8-dot cells."""
        path = self.made_art("ICE.ANS", made_picture(180, 40, true_colour=False, blink=True)
                             + sauce(180, ICE_COLOURS | EIGHT_DOT_CELLS))
        png, rows = self.as_viewed(*self.whole_picture(path))
        self.assertEqual(png.width, 180 * 8)
        place = (0, 0, 144 * 8, SCREEN_LINES)
        bottom = (rows - 25) * 16
        with XSession(1280, 1024) as x, DriftWindow(x, TOOLS.drift, os.path.dirname(path), ["ICE.ANS"]) as window:
            self.wait_for(window, lambda shot: self.sideways_offset(shot, png, 0, place) == 0 or None,
                          "the top left of the picture in 8-dot cells and iCE colours")
            window.keys("End")
            self.wait_for(window, lambda shot: self.sideways_offset(shot, png, bottom, place) == 0 or None,
                          "the bottom left of the picture")
            self.glide_to_the_right_edge(window, png, bottom, place, (180 - 144) * 8)
            window.keys("Escape")
            self.assertEqual(window.exit_code(), 0, window.stderr())

    def test_picture_in_its_own_font_and_palette(self):
        """An XBin with its own 8-line font of 512 glyphs and its own palette: the
        window keeps the browser's 400 scan lines, 50 rows of 8-dot cells in
        the middle, and shows at the top and after End exactly what drift-render
        draws there."""
        path = self.made_art("FONT.XB", made_xbin(80, 70, 8))
        png, rows = self.whole_picture(path)
        self.assertEqual((png.width, png.height, rows), (640, 70 * 8, 70))
        place = (40, 0, 640, SCREEN_LINES)
        with XSession(1280, 1024) as x, DriftWindow(x, TOOLS.drift, os.path.dirname(path), ["FONT.XB"]) as window:
            self.wait_for(window, lambda shot: self.sideways_offset(shot, png, 0, place) == 0 or None,
                          "the top of the picture in its own font and colours")
            window.keys("End")
            self.wait_for(window, lambda shot: self.sideways_offset(shot, png, (70 - 50) * 8, place) == 0 or None,
                          "the bottom of the picture, its last row the window's last")
            window.keys("Escape")
            self.assertEqual(window.exit_code(), 0, window.stderr())

    def test_vga_glide_ends_at_row_204(self):
        """drift --vga keeps the VGA's canvas: a picture of 300 rows is cut at
        255, and the glide ends where row 204, the last a standard VGA's 32 KB
        hold, is the window's last, exactly as drift-render --vga draws it."""
        path = self.made_art("TALL300.ANS", made_picture(80, 300, true_colour=False))
        png, rows = self.whole_picture(path, ["--vga", "--cell-width", "9"])
        self.assertEqual(rows, 255)
        place = (0, 0, 720, SCREEN_LINES)
        last = (204 - 25) * 16
        with XSession(1280, 1024) as x, DriftWindow(x, TOOLS.drift, os.path.dirname(path),
                                                    ["--vga", "TALL300.ANS"]) as window:
            self.wait_for(window, lambda shot: self.sideways_offset(shot, png, 0, place) == 0 or None,
                          "the top of the picture")
            window.keys("End")
            self.wait_for(window, lambda shot: self.sideways_offset(shot, png, last, place) == 0 or None,
                          "rows 180 to 204")
            # PgDn at the bottom bounces off it; no frame shows a row past 204
            # (which the window would show black, and drift-render draws).
            window.keys("Next", "Next")
            for _ in range(10):
                shown = self.line_shown(window.screenshot(), png)
                self.assertIsNotNone(shown, "the window shows no 400 lines of the picture")
                self.assertLessEqual(shown, last, "the glide went past row 204")
            window.keys("Escape")
            self.assertEqual(window.exit_code(), 0, window.stderr())

    def test_five_hundred_bells_with_vga(self):
        """On the VGA's canvas every BEL rings; each used to hold drift for 75 ms,
        keys unread (37.5 s for this picture, and the Esc lost). The picture shows
        at once, and one Esc ends drift."""
        path = self.made_art("BELLS.ANS", b"\a" * 500 + b"\x1b[1;32m500 bells rung\r\n")
        canvas = render(self.scratch, "bells", path, vga=True)
        began = time.monotonic()
        with XSession() as x, DriftWindow(x, TOOLS.drift, os.path.dirname(path), ["--vga", "BELLS.ANS"]) as window:
            self.assert_shows(window, canvas, 9, "the picture of 500 bells")
            shown = time.monotonic() - began
            print("500 bells: shown %.2f s after drift started" % shown)
            # The X server's start, drift's and the screenshots' polling count
            # too (six seconds under the sanitizers on a busy machine); bells that
            # held drift would take 37.5 s.
            self.assertLess(shown, 15.0)
            pressed = time.monotonic()
            window.keys("Escape")
            self.assertEqual(window.exit_code(), 0, window.stderr())
            # From the key on: drift ends at its next frame (bells that held it
            # would keep it 37.5 s and lose the key).
            self.assertLess(time.monotonic() - pressed, 5.0, "one Esc did not end drift at once")

    def line_shown(self, shot, png):
        """The scan line of an 80-column picture at the top of the window, or None."""
        for y in range(png.height - SCREEN_LINES + 1):
            if png.lines[y] == shot.lines[0] and png.lines[y:y + SCREEN_LINES] == shot.lines:
                return y
        return None

    def test_enlarged_window_shows_more_of_the_next_picture(self):
        """A window the user made larger, or that fills the screen (Alt-Enter,
        without a window manager), shows the next picture in as many rows and
        columns as fit it at the browser's whole factor, centred, down to its
        last row. The browser uses the window's rows and columns too, its bars
        across the whole of it, and a second Alt-Enter gives the window its own size
        back."""
        path = self.made_art("WIDE.ANS", made_picture(160, 300) + sauce(160))
        png, rows = self.as_viewed(*self.whole_picture(path, ["--cell-width", "9"]))
        for how, width, height in (("Alt-Enter", 1280, 1024), ("resized", 1000, 700)):
            with self.subTest(how), XSession(1280, 1024) as x, DriftWindow(x, TOOLS.drift,
                                                                          os.path.dirname(path)) as window:
                self.wait_for(window, lambda shot: True if shot.width == 720 else None, "the browser's window")
                if how == "Alt-Enter":
                    window.keys("alt+Return")
                else:
                    window.move(0, 0)
                    window.resize(width, height)
                browser = lambda shot: browser_fills(shot, width // 9, height // 16) or None
                self.wait_for(window, browser, "the browser filling a window of %dx%d" % (width, height))
                window.keys("Down", "Return")
                columns, view_rows = width // 9, height // 16
                place = ((width - columns * 9) // 2, (height - view_rows * 16) // 2, columns * 9, view_rows * 16)
                self.wait_for(window, lambda shot: self.sideways_offset(shot, png, 0, place) == 0 or None,
                              "%d columns and %d rows of the picture" % (columns, view_rows))
                window.keys("End")
                bottom = (rows - view_rows) * 16
                self.wait_for(window, lambda shot: self.sideways_offset(shot, png, bottom, place) == 0 or None,
                              "the bottom of the picture")
                window.keys("Escape")
                self.wait_for(window, browser, "the browser again")
                if how == "Alt-Enter":
                    window.keys("alt+Return")
                    self.wait_for(window, lambda shot: True if (shot.width, shot.height) == (720, 400) else None,
                                  "the window at its own size again")
                window.keys("Escape")
                self.assertEqual(window.exit_code(), 0, window.stderr())

    def test_stretched_pixels_from_the_record(self):
        """A record that asks for the aspect of a 4:3 screen: 720x400 shown as
        720x540, each line of the picture 1.35 lines tall, in order, none left
        out."""
        path = self.made_art("ASPECT.ANS", made_picture(80, 30) + sauce(80, STRETCHED_PIXELS))
        png, _ = self.whole_picture(path, ["--cell-width", "9"])
        top = png.crop(0, 0, 720, SCREEN_LINES)
        with XSession(1280, 1024) as x, DriftWindow(x, TOOLS.drift, os.path.dirname(path), ["ASPECT.ANS"]) as window:
            self.wait_for(window, lambda shot: stretched_from(shot, top, 540) or None,
                          "the top of the picture, 540 lines tall")
            window.keys("Escape")
            self.assertEqual(window.exit_code(), 0, window.stderr())

    def palette_screens(self, vga=False):
        """PALETTE.ANS's first 25 rows in 8-dot cells, in both blink phases."""
        canvas = render(self.scratch, "palette", os.path.join(self.art, "PALETTE.ANS"), vga)
        return [canvas.screen(8, visible).crop(0, 0, 640, SCREEN_LINES) for visible in (True, False)]


def browser_fills(shot, columns, rows):
    """Whether the screenshot shows a browser of columns x rows 9x16 cells in its
    middle, the blue bar under the list from its left edge to its right."""
    left, top = (shot.width - columns * 9) // 2, (shot.height - rows * 16) // 2
    if not shows_on_black(shot, left, top, columns * 9, rows * 16):
        return False
    bar = shot.lines[top + (rows - 3) * 16 + 8]
    return bar[3 * left:3 * (left + columns * 9)] == bytes([0, 0, 0xAA]) * (columns * 9)


def shows_on_black(shot, left, top, width, height):
    """Whether the screenshot is black around the rectangle given."""
    black = b"\0" * 3 * shot.width
    if shot.lines[:top] + shot.lines[top + height:] != [black] * (shot.height - height):
        return False
    right = 3 * (left + width)
    return all(line[:3 * left] == black[:3 * left] and line[right:] == black[right:] for line in shot.lines)


def stretched_from(shot, screen, height):
    """Whether the screenshot, height lines tall and as wide as the screen, shows
    each line of the screen once or twice, in order, from the first to the last."""
    if (shot.width, shot.height) != (screen.width, height):
        return False
    possible = {0} if shot.lines[0] == screen.lines[0] else set()
    for line in shot.lines[1:]:
        possible = {y for p in possible for y in (p, p + 1) if y < screen.height and screen.lines[y] == line}
    return screen.height - 1 in possible


def scaled(screens, width, height, factor):
    """A test of a screenshot: a window of width x height that shows one of the
    screens at factor, centred on black."""
    left, top = (width - 640 * factor) // 2, (height - SCREEN_LINES * factor) // 2
    black = b"\0" * 3 * width
    big = [screen.scaled(factor).lines for screen in screens]

    def shows(shot):
        if (shot.width, shot.height) != (width, height):
            return None
        inner = shot.crop(left, top, 640 * factor, SCREEN_LINES * factor).lines
        right = width - left - 640 * factor
        margins = shot.lines[:top] + shot.lines[top + SCREEN_LINES * factor:]
        sides = all(line[:3 * left] == black[:3 * left] and line[len(line) - 3 * right:] == black[:3 * right]
                    for line in shot.lines)
        return True if inner in big and all(m == black for m in margins) and sides else None
    return shows


def main():
    global TOOLS
    parser = argparse.ArgumentParser()
    parser.add_argument("--drift", required=True)
    parser.add_argument("--render", required=True)
    parser.add_argument("--screenshot", required=True)
    parser.add_argument("--fixtures", required=True)
    parser.add_argument("--failures", required=True, help="where screenshots of failures go")
    TOOLS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
