#!/usr/bin/env python3
"""drift's browser in a terminal under tmux: the simulated PC's screen for the
same files and keys, in 24-bit and in 16 colours, and a folder of real names.

    terminal_browser_test.py --drift DRIFT --screenshot DRIFT_SCREENSHOT [--render DRIFT_RENDER] [unittest arguments]
"""

import os
import time

from drift_testing.terminal import check, expect_same_as_sim, Failure, main, Pane, sauce, TerminalCase


# Twenty characters two cells wide: 44 cells with ".ans", more than a name's column.
LONG_WIDE_NAME = "\u9577\u3044\u540d\u524d\u306e\u65e5\u672c\u306e\u30a2\u30fc\u30c8\u306e\u30d5\u30a1\u30a4\u30eb\u3067\u3059\u3088\u306d.ans"


def make_names_fixture(folder):
    """A folder of real names: spaces, UTF-8 (with and without CP437 glyphs), three
    that collide as aliases, one upper-case 8.3 name, an empty file and one nobody
    may read."""
    os.makedirs(os.path.join(folder, "Sub Folder"))
    pictures = {
        "mt-black sheep.ans": b"\x1b[1;37mBlack sheep on the hill\r\n" + sauce("Black Sheep", "mt"),
        "Caf\u00e9 \u00d1and\u00fa.ans": b"cafe\r\n",
        "\u65e5\u672c\u306e\u30a2\u30fc\u30c8.ans": b"nihon\r\n",
        LONG_WIDE_NAME: b"long\r\n",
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


class TerminalBrowserTest(TerminalCase):
    def test_as_the_simulated_pc_in_24_bit_and_16_colours(self):
        work, fixture = self.work, self.fixture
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

    def test_real_names_as_they_are(self):
        """The browser shows real names as they are, where it is and the highlight's
        place; the filter keeps what holds its text; an entry that cannot be shown
        says why; a name shown opens when typed on the command line."""
        work = self.work
        folder = os.path.join(work, "Long Names")
        make_names_fixture(folder)
        pane = Pane(work, folder, width=100, height=30)
        try:
            pane.wait_for_text("entry 1 of")
            text = pane.text()
            # In UTF-8 as they are, wide characters two cells wide; a name too wide
            # for its 35 cells cut by its width, its extension kept.
            cut = LONG_WIDE_NAME[:15] + "~.ans"
            for shown in ("Sub Folder", "mt-black sheep.ans", "Caf\u00e9 \u00d1and\u00fa.ans",
                          "\u65e5\u672c\u306e\u30a2\u30fc\u30c8.ans", cut,
                          "ANSI_Star_Wars_Episode_I.ans", "ANSI_Star_Wars_Episode_II.ans",
                          "ANSI_Star_Wars_Episode_III.ans", "Black Sheep"):
                check(shown in text, "%r is not shown:\n%s" % (shown, text))
            check("~" not in text.replace(cut, ""), "an alias is shown:\n" + text)
            check("\u00bf" not in text, "a stand-in is shown:\n" + text)
            lines = text.rstrip("\n").split("\n")
            check(lines[-1].startswith(folder) and lines[-1].rstrip().endswith("entry 1 of 12"),
                  "the last row is not the path and the place:\n" + lines[-1])
            pane.keys("End")
            pane.wait_for_text("entry 12 of 12")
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

    def test_the_mouse(self):
        """The wheel moves the list three entries a notch and glides a picture; a
        click selects a line, a double click opens it; the terminal stops
        reporting the mouse when drift ends (checked by expect_restored)."""
        work, fixture = self.work, self.fixture
        pane = Pane(work, fixture)
        try:
            pane.wait_for_text("entry 1 of 5")
            pane.expect_taken_over()
            pane.mouse(65, 10, 16)  # the wheel, a notch down
            pane.wait_for_text("entry 4 of 5")
            pane.mouse(64, 10, 16)
            pane.wait_for_text("entry 1 of 5")
            pane.mouse(0, 10, 19)  # a click on the list's fifth line, and its release
            pane.mouse(0, 10, 19, press=False)
            pane.wait_for_text("entry 5 of 5")
            pane.mouse(1, 10, 16)  # the middle and right buttons select nothing
            pane.mouse(2, 10, 16)
            pane.mouse(0, 10, 40)  # nor does a click below the list
            time.sleep(0.3)
            check("entry 5 of 5" in pane.text(), "a click off the list moved the highlight:\n" + pane.text())
            for _ in range(2):  # a double click on ARCHIVE opens it
                pane.mouse(0, 10, 16)
                pane.mouse(0, 10, 16, press=False)
            pane.wait_for_text("OLD.ANS")
            pane.keys("BSpace")
            pane.wait_for_text("TALL.ANS")
            pane.keys("End", "Enter")  # TALL.ANS
            pane.wait_for_text("Row 01")
            for _ in range(3):
                pane.mouse(65, 10, 10)
            pane.wait_for("the picture to glide", lambda: not pane.text().startswith("Row 01"))
            pane.keys("Escape", "Escape")
            pane.expect_restored(0)
        finally:
            pane.close()


if __name__ == "__main__":
    main()
