#!/usr/bin/env python3
"""The whole picture in a terminal under tmux: a wide and tall picture's far
corner cell for cell as drift-render draws it, a picture's own palette and font,
and the VGA's canvas when there is no memory for the full one.

    terminal_canvas_test.py --drift DRIFT --screenshot DRIFT_SCREENSHOT [--render DRIFT_RENDER] [unittest arguments]
"""

import os
import shutil
import struct
import subprocess
import time

from drift_testing.images import Image
from drift_testing.sauce import ANSI, CHARACTER, sauce_record
from drift_testing.terminal import (TOOLS, address_sanitized, check, differences, Failure, main, Pane, sauce,
                                    TerminalCase, vga_colour)


# The glyphs the wide picture is drawn in, as CP437 bytes and as the terminal shows them.
WIDE_GLYPHS = {b" "[0]: " ", 0xDB: "\u2588", 0xB0: "\u2591", 0xB1: "\u2592", 0xB2: "\u2593", 0xDC: "\u2584",
               0xDF: "\u2580"}
WIDE_GLYPHS.update({c: chr(c) for c in range(ord("A"), ord("Z") + 1)})
WIDE_COLUMNS, WIDE_ROWS = 160, 300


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
    result = subprocess.run([TOOLS.render] + (["--dump"] if dump else ["--cell-width", "8"]) +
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


class TerminalCanvasTest(TerminalCase):
    def test_far_corner_as_drift_render_draws_it(self):
        """A picture taller than 255 rows and wider than 80 columns, in 24-bit colour:
        End and then Right until it stops show its bottom right corner, cell for cell
        as drift-render draws it."""
        work = self.work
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

    def test_picture_in_its_own_palette_and_font(self):
        """A picture's own look in a 24-bit terminal: an XBin with its own palette and
        512 glyphs shows each character's usual glyph in the palette's colours, the
        foreground of attribute bits 0-2 (bit 3 chose the glyphs); a picture whose
        record names an Amiga font shows its ISO 8859-1 characters."""
        work = self.work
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

    def test_without_memory_for_the_full_canvas(self):
        """Under an address-space limit that leaves no room for the full canvas, the
        picture is shown on the VGA's, and row 25 says so after the view."""
        work, fixture = self.work, self.fixture
        if not shutil.which("prlimit"):
            self.skipTest("no prlimit")
        if address_sanitized(TOOLS.drift):
            self.skipTest("AddressSanitizer reserves more address space than the limit leaves")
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


if __name__ == "__main__":
    main()
