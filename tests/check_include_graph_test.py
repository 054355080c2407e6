"""The layers the include-graph check enforces, folder pair by folder pair."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_include_graph import allowed  # noqa: E402

CASES = [
    # origin, target, allowed, why
    ("shell", "browser", True, "the shell runs the browser"),
    ("viewer", "ansi", True, "the viewer feeds the interpreter"),
    ("ansi", "viewer", False, "the interpreter never reaches up to the viewer"),
    ("browser", "platform/emulated", False, "the core reaches a machine only through the seam"),
    ("viewer", "platform/dos/inline", True, "the cell stores a machine family chose are part of the seam"),
    ("platform/common", "shell", False, "the machines never reach the core"),
    ("platform/host/window", "platform/host", True, "a part meets the program in its headers"),
    ("platform/host/terminal", "platform/vga_text", True, "the terminal draws CP437 through the VGA text drawing"),
    ("platform/host/linux_disk", "platform/emulated", True, "the Linux disk builds on the emulated disks' rules"),
    ("platform/host/window", "platform/host/terminal", False, "the window and the terminal are apart"),
    ("platform/host/terminal", "platform/host/linux_disk", False, "the terminal is no part of the disk"),
    ("platform/host/linux_disk", "platform/host/window", False, "the disk is no part of the window"),
    ("platform/host", "platform/host/linux_disk", True, "the program starts the Linux disk"),
    ("tools/drift_render", "platform/host/linux_disk", True, "a tool links the parts it needs"),
]


class LayersTest(unittest.TestCase):
    def test_folder_pairs(self):
        for origin, target, expected, why in CASES:
            with self.subTest(why):
                self.assertEqual(allowed(os.path.normpath(origin), os.path.normpath(target)), expected)


if __name__ == "__main__":
    unittest.main()
