#!/usr/bin/env python3
"""drift-screenshot, which the window's and the terminal's end-to-end tests take
the simulated PC's screens from: its PNG is the screen its ANSI art gives
drift-render, and what it cannot do gets one line and exit code 1 or 2, with
no file left behind.

    screenshot_test.py --screenshot DRIFT_SCREENSHOT --render DRIFT_RENDER [unittest arguments]
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

from drift_testing.images import Image
from drift_testing.sauce import sauce_tail

TOOLS = None


class DriftScreenshotTest(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.mkdtemp(prefix="drift-screenshot-")
        self.addCleanup(shutil.rmtree, self.scratch)
        self.art = os.path.join(self.scratch, "art")
        os.makedirs(os.path.join(self.art, "SUB"))
        with open(os.path.join(self.art, "RED.ANS"), "wb") as f:
            f.write(b"\x1b[1;31;44mred on blue\r\n" + sauce_tail(title="Red", author="drift tests"))
        with open(os.path.join(self.art, "BLINK.ANS"), "wb") as f:
            f.write(b"\x1b[5;33mblinking\r\n")

    def run_tool(self, *arguments):
        return subprocess.run([TOOLS.screenshot] + list(arguments), capture_output=True, text=True, timeout=60)

    def test_png_is_the_screen_drift_render_draws_from_its_ansi(self):
        for keys in ([], ["down", "down"], ["down", "down", "enter"]):
            with self.subTest(keys=keys):
                png, ansi, rendered = (os.path.join(self.scratch, name) for name in ("s.png", "s.ans", "r.png"))
                for form, output in (("png", png), ("ansi", ansi)):
                    result = self.run_tool("--form", form, self.art, output, *keys)
                    self.assertEqual(result.returncode, 0, result.stderr)
                result = subprocess.run([TOOLS.render, "--vga", "--cell-width", "8", ansi, rendered],
                                        capture_output=True, text=True, timeout=60)
                self.assertEqual(result.returncode, 0, result.stderr)
                shot, drawn = Image.from_file(png), Image.from_file(rendered)
                self.assertEqual((shot.width, shot.height), (640, 400))
                # drift-render's picture has the row its last cell wrapped the cursor to.
                self.assertEqual(shot.lines, drawn.lines[:400])

    def test_what_it_cannot_do_gets_one_line(self):
        output = os.path.join(self.scratch, "out.png")
        for arguments, code, line in (
                (["--form", "tiff", self.art, output], 1, "drift-screenshot: no form tiff"),
                (["--view", "100x30", self.art, output], 1,
                 "drift-screenshot: --view shows the full canvas's view, which only json holds"),
                (["--form", "json", "--view", "100", self.art, output], 1, "drift-screenshot: not COLUMNSxROWS: 100"),
                ([self.art, output, "wibble"], 1, "drift-screenshot: no key wibble"),
                ([self.art, output, "esc"], 1, "drift-screenshot: drift ended before the last key"),
                ([os.path.join(self.scratch, "nowhere"), output], 1,
                 "drift-screenshot: cannot list the folder " + os.path.join(self.scratch, "nowhere")),
                ([self.art, os.path.join(self.scratch, "nowhere", "out.png")], 1,
                 "drift-screenshot: %s: No such file or directory" % os.path.join(self.scratch, "nowhere", "out.png")),
                ([self.art], 2, "usage: drift-screenshot"),
                (["--colour", self.art, output], 2, "usage: drift-screenshot")):
            with self.subTest(arguments=arguments):
                result = self.run_tool(*arguments)
                self.assertEqual(result.returncode, code, result.stderr)
                self.assertTrue(result.stderr.startswith(line), result.stderr)
                self.assertFalse(os.path.exists(output), "a file was left behind")


def main():
    global TOOLS
    parser = argparse.ArgumentParser()
    parser.add_argument("--screenshot", required=True)
    parser.add_argument("--render", required=True)
    TOOLS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
