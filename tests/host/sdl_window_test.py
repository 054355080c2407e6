"""drift's SDL window end to end under Xvfb: the window's pixels against
drift-render's PNG of the same screen. A browser screen is what the simulated
PC shows for the same files and keys, written as ANSI art for drift-render; a
picture is drift-render's PNG of the file itself, cut at the scan line the
view has reached. 9-dot cells are checked against the VGA's rule for the ninth
column.

usage: sdl_window_test.py --drift PATH --render PATH --sim-screen-art PATH
                          --fixtures DIRECTORY --failures DIRECTORY
                          [unittest arguments]"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xvfb_session import DriftWindow, Image, XSession  # noqa: E402

TOOLS = None

PALETTE = [0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
           0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF]
SCREEN_LINES = 400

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


class Canvas:
    """A picture as drift-render gives it: the PNG of its rows and the cells of
    video memory behind it."""

    def __init__(self, png, memory, rows):
        self.png, self.memory, self.rows = png, memory, rows

    def cell(self, row, column):
        offset = ((row * 80 + column) * 2) & 0xFFFF
        return self.memory[offset], self.memory[offset + 1]

    def screen(self, cell_width, blink_visible):
        """The whole canvas as the window draws it: 8- or 9-dot cells, blinking
        characters in the given phase, redrawn 9-dot glyphs left out."""
        if cell_width == 8 and blink_visible:
            return self.png
        lines = []
        for row in range(self.png.height // 16):
            cells = [self.cell(row, column) for column in range(80)]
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
        return Image(80 * cell_width, len(lines), lines)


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


def render(scratch, name, path):
    """drift-render's PNG and video memory of a file, on the VGA's canvas as the
    window shows it."""
    png, dump = os.path.join(scratch, name + ".png"), os.path.join(scratch, name + ".dump")
    rows = []
    for arguments, output in (([], png), (["--dump"], dump)):
        result = subprocess.run([TOOLS.render, "--vga"] + arguments + [path, output], check=True,
                                stdout=subprocess.PIPE, timeout=30)
        rows.append(int(result.stdout.decode().split()[1]))
    with open(dump, "rb") as memory:
        return Canvas(Image.from_file(png), memory.read(), rows[0])


def sim_screen_art(scratch, directory, keys):
    """What the simulated PC shows for the files of directory after keys, as a
    Canvas of 25 rows (plus the row drift-render's wrap adds)."""
    name = "sim-" + (keys.replace(",", "-") or "start")
    cells, ansi = os.path.join(scratch, name + ".cells"), os.path.join(scratch, name + ".ans")
    subprocess.run([TOOLS.sim_screen_art, directory, keys or "-", cells, ansi], check=True, timeout=30)
    canvas = render(scratch, name, ansi)
    with open(cells, "rb") as screen:
        simulated = screen.read()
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

    def wait_for(self, window, want, what, timeout=8.0):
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

    def test_browser_and_picture_in_9_dot_cells(self):
        """The browser, a move of its highlight, a picture opened from it and the
        browser again, cell for cell as on the simulated PC."""
        with XSession() as x, DriftWindow(x, TOOLS.drift, self.art) as window:
            self.assertEqual(window.screenshot().width, 720)
            self.assert_shows(window, sim_screen_art(self.scratch, self.art, ""), 9, "the browser")
            window.keys("Down", "Down")
            self.assert_shows(window, sim_screen_art(self.scratch, self.art, "down,down"), 9,
                              "the highlight on PALETTE.ANS")
            window.keys("Return")
            self.assert_shows(window, render(self.scratch, "palette", os.path.join(self.art, "PALETTE.ANS")), 9,
                              "PALETTE.ANS")
            window.keys("Escape")
            self.assert_shows(window, sim_screen_art(self.scratch, self.art, "down,down,enter,esc"), 9,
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

    def settle(self, window, screens, timeout=10.0):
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
        window of another size shows the screen at the largest whole factor that
        fits it, centred on black. Ctrl-C ends drift as Ctrl-Break does."""
        screens = self.palette_screens()
        with XSession(1600, 1200) as x, DriftWindow(x, TOOLS.drift, self.art, ["PALETTE.ANS"], cell_width=8) as window:
            self.wait_for(window, scaled(screens, 1280, 800, 2), "the picture twice as large")
            window.move(0, 0)
            window.resize(1400, 1000)
            self.wait_for(window, scaled(screens, 1400, 1000, 2), "the picture twice as large, centred")
            window.resize(1000, 700)
            self.wait_for(window, scaled(screens, 1000, 700, 1), "the picture at its size, centred")
            window.keys("ctrl+c")
            self.assertEqual(window.exit_code(), 255, window.stderr())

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

    def palette_screens(self):
        """PALETTE.ANS's first 25 rows in 8-dot cells, in both blink phases."""
        canvas = render(self.scratch, "palette", os.path.join(self.art, "PALETTE.ANS"))
        return [canvas.screen(8, visible).crop(0, 0, 640, SCREEN_LINES) for visible in (True, False)]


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
    parser.add_argument("--sim-screen-art", required=True)
    parser.add_argument("--fixtures", required=True)
    parser.add_argument("--failures", required=True, help="where screenshots of failures go")
    TOOLS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
