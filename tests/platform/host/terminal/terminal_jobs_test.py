#!/usr/bin/env python3
"""drift under a shell's job control in a terminal under tmux: stopped and
continued with the terminal given back and taken over again, and started in the
background.

    terminal_jobs_test.py --drift DRIFT --screenshot DRIFT_SCREENSHOT [--render DRIFT_RENDER] [unittest arguments]
"""

import os
import re
import signal

from drift_testing.terminal import check, expect_same_as_sim, main, Pane, TerminalCase


def expect_given_back(pane, tty_before):
    """drift stopped with the terminal as the shell had it."""
    pane.wait_for("the alternate screen off", lambda: pane.flag("alternate_on") == "0")
    pane.wait_for_text("Stopped")
    check(pane.flag("cursor_flag") == "1", "the cursor is hidden while drift is stopped")
    check(pane.flag("wrap_flag") == "1", "autowrap is off while drift is stopped")
    check(pane.tty_settings() == tty_before, "the tty settings while drift is stopped are not the shell's")


class TerminalJobsTest(TerminalCase):
    def test_stopped_and_continued(self):
        """Ctrl-Z and kill -TSTP stop drift with the terminal given back; fg takes it
        over again and draws the whole screen."""
        work, fixture = self.work, self.fixture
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

    def test_started_in_the_background(self):
        """drift started in the background stops before it touches the terminal, as
        a full-screen program does; TERM, HUP or INT then ends it by the signal with
        the shell's screen and settings untouched, and fg brings one to the front."""
        work, fixture = self.work, self.fixture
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


if __name__ == "__main__":
    main()
