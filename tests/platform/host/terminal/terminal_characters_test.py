#!/usr/bin/env python3
"""What drift writes to a terminal under tmux by the locale (ASCII without
UTF-8), and the terminal chosen when no X server answers.

    terminal_characters_test.py --drift DRIFT --screenshot DRIFT_SCREENSHOT [--render DRIFT_RENDER] [unittest arguments]
"""

from drift_testing.terminal import check, expect_same_as_sim, main, Pane, TerminalCase
from drift_testing.x_session import dead_display


class TerminalCharactersTest(TerminalCase):
    def test_ascii_without_utf8(self):
        """Under a locale without UTF-8 the terminal gets ASCII: the box of SMALL.ANS
        in + = |, the browser's shades and blocks in . : % #."""
        work, fixture = self.work, self.fixture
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

    def test_chosen_when_no_x_server_answers(self):
        """DISPLAY names an X server that is not running: the automatic choice draws
        in the terminal, without a word about the window."""
        work, fixture = self.work, self.fixture
        pane = Pane(work, fixture, settings=dict(DRIFT_DISPLAY=None, DISPLAY=dead_display()))
        pane.wait_for_text("TALL.ANS")
        pane.expect_taken_over()
        expect_same_as_sim(pane, fixture, [])
        pane.keys("Escape")
        pane.expect_restored(0)
        check("drift:" not in pane.text(), "drift said something:\n" + pane.text())


if __name__ == "__main__":
    main()
