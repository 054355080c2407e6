#!/usr/bin/env python3
"""Draws the demo pictures of art/: original ANSI art made for drift, and an XBin
in a font and palette of its own, each with a SAUCE record. Run it from anywhere; it rewrites the files in art/.

    python3 tools/demo_art/make_demo_art.py
"""
import math
import os
import random
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ART = os.path.join(HERE, "..", "..", "art")
# The one SAUCE builder of the project's Python, in the tests' helpers.
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "support"))
from drift_testing.sauce import ANSI, CHARACTER, sauce_tail  # noqa: E402

XBIN_DATA = 6  # the record's data type of an XBin

ESC = "\x1b["
FULL, LOWER, UPPER, LIGHT, MEDIUM, DARK = "\xdb", "\xdc", "\xdf", "\xb0", "\xb1", "\xb2"

# ANSI colour numbers (30-37) of the PC colours 0-7.
ANSI_OF_PC = [0, 4, 2, 6, 1, 5, 3, 7]


class Canvas:
    """Cells of (character, attribute); characters are CP437 codes written as
    the code points 0-255. Written out as ANSI with few colour codes."""

    def __init__(self, rows, fill=(" ", 0x07)):
        self.rows = rows
        self.cells = [[fill for _ in range(80)] for _ in range(rows)]

    def put(self, column, row, char, attr):
        if 0 <= row < self.rows and 0 <= column < 80:
            self.cells[row][column] = (char, attr)

    def text(self, column, row, text, attr):
        for i, ch in enumerate(text):
            self.put(column + i, row, ch, attr)

    def ansi(self, line_end="\r\n"):
        out = [ESC + "0m"]
        current = 0x07
        for number, row in enumerate(self.cells):
            # Trailing blanks on black need not be written.
            last = 80
            while last > 0 and row[last - 1][0] == " " and (row[last - 1][1] & 0x70) == 0:
                last -= 1
            # Writing column 80 of the last row would wrap below the picture.
            if number == self.rows - 1:
                last = min(last, 79)
            for char, attr in row[:last]:
                if attr != current:
                    out.append(sgr(current, attr))
                    current = attr
                out.append(char)
            if last == 80 or number == self.rows - 1:
                continue  # the wrap after column 80 already began the next row
            out.append("\n" if line_end == "lf" else line_end)
        out.append(ESC + "0m")
        return "".join(out)


def sgr(old, new):
    """The shortest SGR sequence from attribute old to new."""
    codes = []
    if (old & 0x08 and not new & 0x08) or (old & 0x80 and not new & 0x80):
        codes.append("0")
        old = 0x07
    if new & 0x08 and not old & 0x08:
        codes.append("1")
    if new & 0x80 and not old & 0x80:
        codes.append("5")
    if (new & 0x07) != (old & 0x07) or codes[:1] == ["0"]:
        codes.append(str(30 + ANSI_OF_PC[new & 0x07]))
    if (new & 0x70) != (old & 0x70) or codes[:1] == ["0"]:
        codes.append(str(40 + ANSI_OF_PC[(new >> 4) & 0x07]))
    return ESC + ";".join(codes) + "m"


def save(name, canvas, title, author="drift developers", line_end="\r\n"):
    body = canvas.ansi(line_end).encode("latin-1")
    data = body + sauce_tail(title=title, author=author, group="drift", date="20261222", file_size=len(body),
                             data_type=CHARACTER, file_type=ANSI, columns=80, rows=canvas.rows, font="IBM VGA")
    with open(os.path.join(ART, name), "wb") as f:
        f.write(data)
    print("%-14s %3d rows %6d bytes" % (name, canvas.rows, len(data)))


def shade(level):
    """A shade for a level from 0 (none) to 4 (full)."""
    return " " + LIGHT + MEDIUM + DARK + FULL if False else [" ", LIGHT, MEDIUM, DARK, FULL][max(0, min(4, level))]


# ---- DRIFT.ANS: the name over a sea at dusk ----

LETTERS = {
    "d": ["    ##", "    ##", " #####", "##  ##", "##  ##", " #####"],
    "r": ["      ", "      ", "## ###", "###   ", "##    ", "##    "],
    "i": ["  ##  ", "      ", " ###  ", "  ##  ", "  ##  ", " #### "],
    "f": ["  ### ", " ##   ", "######", " ##   ", " ##   ", " ##   "],
    "t": ["      ", " ##   ", "######", " ##   ", " ##   ", "  ### "],
}


def drift_title():
    c = Canvas(25)
    random.seed(7)
    # Sky: a dusk gradient from deep blue at the top to red over the horizon.
    bands = [(0x10, 3), (0x10, 2), (0x10, 1), (0x15, 0), (0x15, 1), (0x15, 2), (0x15, 3),
             (0x54, 0), (0x54, 1), (0x54, 2), (0x54, 3), (0x4C, 1), (0x4C, 2), (0x4C, 3)]
    for row, (attr, level) in enumerate(bands):
        for col in range(80):
            # Dither the band edges so the gradient has no hard lines.
            jitter = 1 if (col * 7 + row * 3) % 11 == 0 else 0
            c.put(col, row, shade(min(3, level + jitter)), attr)
    # Stars, on the sky's own background.
    for _ in range(45):
        x, y = random.randrange(80), random.randrange(0, 7)
        c.put(x, y, random.choice([".", "\xfa", "\xf9", "*"]), 0x0F | (c.cells[y][x][1] & 0x70))
    # The moon.
    for (x, y, ch) in [(66, 1, LOWER), (67, 1, LOWER), (65, 2, FULL), (66, 2, FULL), (67, 2, FULL), (68, 2, FULL),
                       (66, 3, UPPER), (67, 3, UPPER)]:
        c.put(x, y, ch, 0x0F | (c.cells[y][x][1] & 0x70))
    # The word, lit from above.
    x = 20
    for letter in "drift":
        shape = LETTERS[letter]
        for dy, line in enumerate(shape):
            for dx, p in enumerate(line):
                if p == "#":
                    colour = [0x0F, 0x0F, 0x0B, 0x0B, 0x03, 0x03][dy]
                    c.put(x + dx, 4 + dy, FULL, colour | (c.cells[4 + dy][x + dx][1] & 0x70))
        x += len(shape[0]) + 2
    # Sea: rows of half blocks, lighter crests on dark water.
    for row in range(14, 25):
        depth = (row - 14) / 10.0
        for col in range(80):
            phase = math.sin((col + row * 5) / 6.0) + 0.6 * math.sin(col / 13.0 - row * 0.7)
            if phase > 1.1:
                c.put(col, row, UPPER, 0x1B if depth < 0.4 else 0x13)
            elif phase > 0.5:
                c.put(col, row, LOWER, 0x13 if depth < 0.6 else 0x01 | 0x10)
            elif phase > -0.3:
                c.put(col, row, LIGHT, 0x13 if depth < 0.3 else 0x11)
            else:
                c.put(col, row, " ", 0x10)
    # The moon's path on the water.
    for row in range(14, 24):
        for col in (66, 67):
            if (row + col) % 3:
                c.put(col + (row % 2), row, "\xc4" if row % 2 else "\xcd", 0x1F if row < 18 else 0x17)
    # A little boat adrift, its sail catching the last light.
    boat = [(31, 9, "\xde", 0x4F), (31, 10, "\xde", 0x4F), (32, 10, "\xdc", 0x4F), (31, 11, "\xde", 0x4F),
            (32, 11, FULL, 0x4F), (33, 11, "\xdc", 0x4F), (30, 12, "\xb3", 0x46), (29, 13, "\xdc", 0x46),
            (30, 13, "\xdc", 0x46), (31, 13, "\xdc", 0x46), (32, 13, "\xdc", 0x46), (33, 13, "\xdc", 0x46),
            (34, 13, "\xdc", 0x46)]
    for (bx, by, ch, attr) in boat:
        c.put(bx, by, ch, attr)
    for bx in range(29, 35):
        c.put(bx, 14, UPPER, 0x16)
    c.text(51, 23, " drift: an ANSI art viewer ", 0x1F)
    save("DRIFT.ANS", c, "drift at dusk")


# ---- TIDES.ANS: a tall picture, from the surface to the sea floor ----

def tides():
    rows = 160
    c = Canvas(rows)
    random.seed(11)
    for row in range(rows):
        depth = row / (rows - 1)
        for col in range(80):
            wave = math.sin(col / 7.0 + row / 3.0) * 0.5 + math.sin(col / 13.0 - row / 5.0) * 0.5
            if depth < 0.06:
                attr = 0x3B
                ch = UPPER if wave > 0.3 else (LIGHT if wave > -0.2 else " ")
            elif depth < 0.35:
                attr = 0x13
                ch = shade(int((wave + 1) * 1.5))
            elif depth < 0.7:
                attr = 0x01
                ch = shade(int((wave + 1) * 1.2))
            else:
                attr = 0x01 if wave > -0.5 else 0x00
                ch = LIGHT if wave > 0.6 else " "
            c.put(col, row, ch, attr)
    # Bubbles rising.
    for _ in range(60):
        x, y = random.randrange(80), random.randrange(10, rows - 20)
        c.put(x, y, random.choice(["o", "\xf8", "."]), 0x0B | (c.cells[y][x][1] & 0x70))
    # Fish at several depths.
    for (y, x, colour) in [(20, 10, 0x0E), (34, 60, 0x0C), (52, 25, 0x0A), (75, 50, 0x0D), (98, 14, 0x0E),
                           (118, 64, 0x0B)]:
        body = "><" + FULL * 3 + LOWER + ">"
        for i, ch in enumerate(body):
            c.put(x + i, y, ch, colour | (c.cells[y][x + i][1] & 0x70))
    # A kelp forest and the sea floor.
    for x in range(3, 80, 9):
        top = rows - 30 - random.randrange(15)
        for y in range(top, rows - 6):
            c.put(x + (1 if (y // 3) % 2 else 0), y, "(" if (y // 3) % 2 else ")", 0x02)
    for y in range(rows - 6, rows):
        for x in range(80):
            c.put(x, y, shade(4 - (y - (rows - 6)) // 2 if (x + y) % 5 else 3), 0x06 if y < rows - 3 else 0x66)
    # A chest on the floor.
    for (dx, ch) in enumerate([FULL, UPPER, UPPER, UPPER, FULL]):
        c.put(37 + dx, rows - 8, ch, 0x06)
    for dx in range(5):
        c.put(37 + dx, rows - 7, FULL if dx != 2 else "\xfe", 0x06 if dx != 2 else 0x6E)
    c.text(2, 1, " TIDES ", 0x30)
    c.text(2, rows - 2, " the bottom: press Home to surface ", 0x6F)
    for depth_mark in range(20, rows - 10, 20):
        c.text(72, depth_mark, "%3dm" % (depth_mark // 2), 0x08 | (c.cells[depth_mark][72][1] & 0x70))
    save("TIDES.ANS", c, "Tides, a deep one")


# ---- PALETTE.ANS: all 16 colours, the 8 backgrounds, and blink ----

def palette():
    c = Canvas(25)
    names = ["black", "blue", "green", "cyan", "red", "magenta", "brown", "light grey", "dark grey",
             "light blue", "light green", "light cyan", "light red", "light magenta", "yellow", "white"]
    c.text(24, 1, "the sixteen colours and blink", 0x0F)
    for i, name in enumerate(names):
        row = 3 + (i % 8) * 2
        col = 2 if i < 8 else 42
        c.text(col, row, FULL * 6, i)
        c.text(col + 7, row, "%2d %-14s" % (i, name), i if i else 0x08)
        c.text(col + 26, row, DARK + MEDIUM + LIGHT, i)
    for bg in range(8):
        c.text(2 + bg * 10, 20, "  bg %d   " % bg, (bg << 4) | (0x0F if bg < 7 else 0x00))
    c.text(2, 22, "blinking:", 0x07)
    for i in range(16):
        c.put(14 + i * 3, 22, "\x0f", 0x80 | i | (0x10 if i == 0 else 0))
    c.text(64, 22, " blink! ", 0xCE)
    for bg in range(8):
        c.text(2 + bg * 10, 24, " \xfe bright ", (bg << 4) | 0x0F | (0x00 if bg else 0x00))
    save("PALETTE.ANS", c, "All sixteen colours and blink")


# ---- LFONLY.ANS: written with line feeds alone ----

def lf_only():
    c = Canvas(20)
    c.text(2, 1, "This picture's lines end in a line feed alone, as files made", 0x07)
    c.text(2, 2, "on Unix often do; drift shows it as if they ended in CR LF.", 0x07)
    for row in range(4, 18):
        for col in range(80):
            v = math.sin(col / 6.0) * math.cos(row / 3.0)
            c.put(col, row, shade(int((v + 1) * 2.2)), 0x02 if v < 0 else 0x0A)
    c.text(30, 10, " line feeds ", 0x2F)
    c.text(2, 19, "Its last line ends without one.", 0x08)
    save("LFONLY.ANS", c, "Line feeds only", line_end="lf")


# ---- more/: a sub-directory to browse into ----

def small_pieces():
    os.makedirs(os.path.join(ART, "MORE"), exist_ok=True)
    c = Canvas(12)
    for row in range(12):
        for col in range(80):
            c.put(col, row, shade((col + row * 2) % 5), 0x04 + (row % 2) * 8)
    c.text(30, 5, " embers ", 0x4E)
    save(os.path.join("MORE", "EMBERS.ANS"), c, "Embers")
    c = Canvas(8)
    for row in range(8):
        c.text(0, row, (LOWER + UPPER) * 40, 0x1B if row % 2 else 0x31)
    save(os.path.join("MORE", "RIPPLE.ANS"), c, "Ripple")


# ---- GLASS.XB: an XBin in a font and sixteen colours drawn here ----

def glass_font():
    """256 glyphs of 16 lines made from shapes: arcs about a corner (0-63),
    diagonal stripes (64-127), waves (128-191) and dithers of rising density
    (192-255). Bit 7 of a line is its leftmost pixel."""
    font = bytearray()
    for g in range(256):
        kind, n = g // 64, g % 64
        for y in range(16):
            line = 0
            for x in range(8):
                if kind == 0:
                    cx, cy = (0 if n & 1 else 7), (0 if n & 2 else 15)
                    r = 3 + (n >> 2)
                    d = math.hypot(x - cx, (y - cy) / 2.0)
                    on = r - 1.5 <= d <= r
                elif kind == 1:
                    on = (x + y * (1 + n % 4) // 2 + n // 4) % (3 + n % 5) == 0
                elif kind == 2:
                    on = abs(y - 8 - 5 * math.sin((x + n) * math.pi / (4 + n % 8))) < 1.2
                else:
                    on = ((x * 7 + y * 13 + x * y * 3) % 64) < n
                line |= (0x80 >> x) if on else 0
            font.append(line)
    return bytes(font)


def glass_palette():
    """From the night's blue through dusk's red to a pale gold, 6 bits a value."""
    stops = [(0, 0, 8), (6, 4, 24), (20, 6, 34), (40, 10, 30), (56, 24, 16), (62, 44, 20), (63, 58, 40),
             (63, 63, 56)]
    out = bytearray()
    for i in range(16):
        t = i * (len(stops) - 1) / 15.0
        a, b = stops[int(t)], stops[min(int(t) + 1, len(stops) - 1)]
        f = t - int(t)
        out += bytes(int(round(a[k] + (b[k] - a[k]) * f)) for k in range(3))
    return bytes(out)


def glass():
    cells = bytearray()
    for row in range(25):
        for col in range(80):
            v = math.sin(col / 7.0) + math.cos(row / 3.0) + math.sin((col + row) / 11.0)
            level = int((v + 3) / 6 * 15.99)
            if 9 <= row <= 15 and 20 <= col < 60:
                glyph = 128 + (col * 3 + row) % 64  # a band of waves
            elif (col // 4 + row // 2) % 3 == 0:
                glyph = ((col % 2) | (row % 2) << 1) | (((col + row) // 3) % 4) << 2  # rings
            else:
                glyph = 192 + level * 4
            fg, bg = 15 - level // 2, level // 3
            cells += bytes([glyph, (bg & 7) << 4 | fg])
    body = (b"XBIN\x1a" + struct.pack("<HHBB", 80, 25, 16, 0x01 | 0x02) + glass_palette() + glass_font()
            + bytes(cells))
    data = body + sauce_tail(title="Stained glass in its own font", author="drift developers", group="drift",
                             date="20270102", file_size=len(body), data_type=XBIN_DATA, columns=80, rows=25)
    with open(os.path.join(ART, "GLASS.XB"), "wb") as f:
        f.write(data)
    print("%-14s %3d rows %6d bytes" % ("GLASS.XB", 25, len(data)))


if __name__ == "__main__":
    os.makedirs(ART, exist_ok=True)
    drift_title()
    tides()
    palette()
    lf_only()
    small_pieces()
    glass()
