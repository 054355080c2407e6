#!/usr/bin/env python3
"""drift in a terminal under tmux gives the terminal back as it found it: after
Esc, Ctrl-C and every signal that ends it, in a terminal too small, and behind a
flood of keys typed ahead.

    terminal_restore_test.py --drift DRIFT --screenshot DRIFT_SCREENSHOT [--render DRIFT_RENDER] [unittest arguments]
"""

import os
import signal
import time

from drift_testing.terminal import check, Failure, main, Pane, TerminalCase


# Every signal that ends a process by default and can be caught: those whose
# default action dumps core, the plain ending ones, and the real-time signals.
ENDING_SIGNALS = [signal.SIGTERM, signal.SIGHUP, signal.SIGINT, signal.SIGQUIT, signal.SIGSEGV, signal.SIGABRT,
                  signal.SIGBUS, signal.SIGFPE, signal.SIGILL, signal.SIGTRAP, signal.SIGSYS, signal.SIGXCPU,
                  signal.SIGXFSZ, signal.SIGUSR1, signal.SIGUSR2, signal.SIGALRM, signal.SIGPIPE, signal.SIGVTALRM,
                  signal.SIGPROF, signal.SIGIO, signal.SIGPWR, signal.SIGSTKFLT, signal.SIGRTMIN,
                  signal.SIGRTMIN + 5, signal.SIGRTMAX]


class TerminalRestoreTest(TerminalCase):
    def test_on_esc(self):
        work, fixture = self.work, self.fixture
        pane = Pane(work, fixture)
        pane.wait_for_text("entry 1 of")
        pane.expect_taken_over()
        # In a terminal the window's part and its libraries are never loaded.
        with open("/proc/%d/maps" % pane.pid()) as maps:
            loaded = [name for name in ("drift-window", "libSDL2", "libX11") if name in maps.read()]
        check(not loaded, "drift in a terminal loaded " + ", ".join(loaded))
        pane.keys("Escape")
        pane.expect_restored(0)

    def test_on_ctrl_c(self):
        work, fixture = self.work, self.fixture
        pane = Pane(work, fixture)
        pane.wait_for_text("entry 1 of")
        pane.keys("C-c")
        pane.expect_restored(255)

    def test_in_a_terminal_too_small(self):
        work, fixture = self.work, self.fixture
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

    def test_behind_a_flood_of_keys(self):
        """Esc and Ctrl-C take effect at once behind 10,000 PgDn typed ahead."""
        work, fixture = self.work, self.fixture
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

    def test_on_every_signal_that_ends_it(self):
        work, fixture = self.work, self.fixture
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


if __name__ == "__main__":
    main()
