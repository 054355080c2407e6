#!/usr/bin/env python3
"""drift's viewer in a terminal under tmux: the glide against the simulated PC's
screens, a picture of 500 bells, a file of a gigabyte read only to the canvas's
last row, a picture played at 2400 bits a second, the next and previous picture
of the folder, the slideshow, the status line, and several files named on the
command line.

    terminal_viewer_test.py --drift DRIFT --screenshot DRIFT_SCREENSHOT [--render DRIFT_RENDER] [unittest arguments]
"""

import os
import re
import time

from drift_testing.terminal import check, expect_same_as_sim, main, Pane, TerminalCase


def top_row_number(pane):
    for line in pane.text().split("\n"):
        if line.lstrip().startswith("Row "):
            return int(line.lstrip()[4:6])
    return None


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


class TerminalViewerTest(TerminalCase):
    def test_glides_as_the_simulated_pc(self):
        work, fixture = self.work, self.fixture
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

    def test_five_hundred_bells_at_once(self):
        work = self.work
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

    def test_plays_at_a_speed_following_the_cursor_and_ends_at_once_on_esc(self):
        # 300 lines of 10 bytes: 12.5 s at 2400 bits a second.
        with open(os.path.join(self.fixture, "PLAY.ANS"), "wb") as f:
            f.write(b"".join(b"Line %03d\r\n" % n for n in range(1, 301)))
        pane = Pane(self.work, self.fixture, args=["--speed", "2400", "PLAY.ANS"])
        pane.wait_for_text("Line 002")
        started = time.monotonic()
        pane.wait_for_text("Line 045")
        shown = pane.text()
        # 45 lines are 450 bytes, 1.9 s: it arrives at its speed, the view on the cursor.
        check(time.monotonic() - started > 1.0, "450 bytes came in %.2f s" % (time.monotonic() - started))
        # The view ends at the cursor's row: the newest line at the bottom, or just
        # above it once its line end has come, and the rows before it above.
        numbers = [int(n) for n in re.findall(r"Line (\d{3})", shown)]
        check(numbers == list(range(numbers[0], numbers[0] + len(numbers))) and 45 <= numbers[-1] < 300
              and len(numbers) >= pane.height - 1, "the pane shows no rows up to the cursor's:\n" + shown)
        pane.keys("Escape")
        ended = time.monotonic()
        check(pane.exit_code() == 0, "drift ended with %d" % pane.exit_code())
        check(time.monotonic() - ended < 1.5, "Esc took %.2f s to end drift" % (time.monotonic() - ended))
        pane.expect_restored(0)

    def test_a_gigabyte_read_only_to_the_last_row(self):
        """Reading a 1 GB file stops at the canvas's last row: End shows row 10,000 at
        once and nothing after it, and an Esc typed before the picture is up ends
        drift, on the full canvas and on the VGA's."""
        work = self.work
        folder = huge_picture(work)
        pane = Pane(work, folder, args=["HUGE.ANS"])
        pane.wait_for_text("FIRST ROW")
        pane.keys("End")
        # Ten thousand rows of the file are read first: seconds under the
        # sanitizers on a busy machine.
        pane.wait_for_text("ROW 10000", seconds=60)
        # The canvas's last row is read to its end: the colours' bytes before it
        # put the start of "ROW 10001" there; what is further on is never read.
        check("ROW 10100" not in pane.text(), "rows past the canvas's limit were read:\n" + pane.text())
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

    def test_next_previous_and_the_slideshow_among_the_folder(self):
        # The list: .., ARCHIVE, PLAIN.TXT, SMALL.ANS, TALL.ANS.
        pane = Pane(self.work, self.fixture)
        pane.wait_for_text("entry 1 of 5")
        pane.keys("S", "M", "Enter")
        pane.wait_for_text("Small")
        pane.keys("]")
        pane.wait_for_text("Row 01")
        pane.keys("]")  # round past the folders
        pane.wait_for_text("plain text")
        pane.keys("[")
        pane.wait_for_text("Row 01")
        pane.keys("Tab")
        pane.wait_for_text("TALL.ANS  Sixty rows to glide through by drift tests  row 1 of 60")
        # The slideshow: TALL.ANS glides to its last row (31 rows at 8 a second),
        # stays 2 s, then PLAIN.TXT for 5 s, then SMALL.ANS.
        started = time.monotonic()
        pane.keys("w")
        pane.wait_for_text("row 31 of 60", seconds=10)
        glide = time.monotonic() - started
        check(3 <= glide <= 6, "the glide down 30 rows took %.1f s" % glide)
        pane.wait_for_text("plain text", seconds=5)
        pane.wait_for_text("Small", seconds=8)
        shown = time.monotonic() - started
        check(glide + 6 <= shown <= glide + 10, "SMALL.ANS came %.1f s after the W" % shown)
        pane.keys("Down")  # a glide key: the slideshow ends
        time.sleep(6)
        check("Small" in pane.text(), "the slideshow went on after Down:\n" + pane.text())
        pane.keys("Tab", "Escape")
        pane.wait_for_text("entry 4 of 5")  # the picture shown last is highlighted
        pane.keys("Escape")
        pane.expect_restored(0)

    def test_several_files_named_are_shown_in_turn(self):
        pane = Pane(self.work, self.fixture, args=["TALL.ANS", "SMALL.ANS", "PLAIN.TXT"])
        pane.wait_for_text("Row 01")
        for key, text in (("]", "Small"), ("]", "plain text"), ("]", "Row 01"), ("[", "plain text")):
            pane.keys(key)
            pane.wait_for_text(text)
        pane.keys("q")
        pane.expect_restored(0)


if __name__ == "__main__":
    main()
