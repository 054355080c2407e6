#!/usr/bin/env python3
"""Art packs kept as archives, end to end: drift in a terminal under tmux opens a
ZIP the test makes, goes into a folder of it, views a picture and leaves with
"..", shows the pack's FILE_ID.DIZ on F3, an unreadable member and a damaged
archive say why on the last row; drift-render -o over the
ZIP writes the same PNGs as over the same files unpacked.

    archives_end_to_end.py DRIFT DRIFT_RENDER
"""

import filecmp
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
import zipfile

DRIFT = os.path.abspath(sys.argv[1])
DRIFT_RENDER = os.path.abspath(sys.argv[2])

PICTURES = {
    "FILE_ID.DIZ": b"\x1b[1;36mThe Tides pack\r\n",
    "ART/TIDES.ANS": b"\x1b[1;33mTIDES PICTURE\x1b[0m\r\n" + b"\xdb" * 80,
    "ART/OLD/FIRST.ANS": b"\x1b[31mfirst of all\r\n",
    "Wave Rider.ans": b"\x1b[44m waves \x1b[0m\r\n",
}


def write(path, data):
    with open(path, "wb") as file:
        file.write(data)


def make_pack(folder):
    """PACK.ZIP of PICTURES, with a member stored by PKZIP 1.x's implode (the
    method number set by hand: libarchive refuses it before reading a byte)."""
    path = os.path.join(folder, "PACK.ZIP")
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as pack:
        for name, data in PICTURES.items():
            pack.writestr(name, data)
        pack.writestr(zipfile.ZipInfo("OLDIMPL.ANS"), b"x" * 64, zipfile.ZIP_STORED)
    with open(path, "rb") as file:
        data = bytearray(file.read())
    local = data.find(b"OLDIMPL.ANS") - 30
    central = data.find(b"OLDIMPL.ANS", data.find(b"PK\x01\x02")) - 46
    data[local + 8] = 6
    data[central + 10] = 6
    write(path, data)
    return path


class Terminal:
    started = 0

    def __init__(self, folder, *arguments, width=80, height=25):
        # A server of its own each: one just killed may still be going away.
        Terminal.started += 1
        self.server = "drift-archives-%d-%d" % (os.getpid(), Terminal.started)
        command = ["env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "DRIFT_DISPLAY=terminal", "LC_ALL=C.UTF-8",
                   DRIFT, *arguments]
        subprocess.run(["tmux", "-L", self.server, "-f", "/dev/null", "new-session", "-d", "-x", str(width), "-y", str(height),
                        "-c", folder, " ".join("'%s'" % a for a in command) + "; sleep 30"], check=True)

    def screen(self):
        return subprocess.run(["tmux", "-L", self.server, "capture-pane", "-p"], capture_output=True, text=True,
                              check=True).stdout.splitlines()

    def keys(self, *names):
        for name in names:
            subprocess.run(["tmux", "-L", self.server, "send-keys", name], check=True)
            time.sleep(0.15)

    def wait_for(self, test, what, timeout=10):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            lines = self.screen()
            if test(lines):
                return lines
            time.sleep(0.1)
        raise AssertionError("%s; the screen:\n%s" % (what, "\n".join(self.screen())))

    def last_row(self, text, height=25):
        return self.wait_for(lambda lines: len(lines) >= height and text in lines[height - 1],
                             "row %d shows %r" % (height, text))

    def close(self):
        subprocess.run(["tmux", "-L", self.server, "kill-server"], capture_output=True)


class ArchivesTest(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="drift-archives-")
        self.pack = make_pack(self.work)

    def tearDown(self):
        shutil.rmtree(self.work)

    def test_a_zip_is_entered_viewed_and_left_in_the_terminal(self):
        terminal = Terminal(self.work, ".")
        try:
            terminal.last_row("entry 1 of 2")
            terminal.keys("Down", "Enter")
            terminal.last_row(self.work + "/PACK.ZIP ")
            terminal.keys("Down", "Enter")  # ART
            terminal.last_row(self.work + "/PACK.ZIP/ART ")
            terminal.keys("End", "Enter")  # TIDES.ANS
            terminal.wait_for(lambda lines: lines and lines[0].startswith("TIDES PICTURE"), "the picture is shown")
            terminal.keys("Escape")
            terminal.last_row("/PACK.ZIP/ART ")
            terminal.keys("Home", "Enter")  # ..
            terminal.last_row(self.work + "/PACK.ZIP ")
            terminal.keys("F3")  # the pack's FILE_ID.DIZ, as a picture
            terminal.wait_for(lambda lines: lines and lines[0].startswith("The Tides pack"), "the DIZ is shown")
            terminal.keys("Escape")
            terminal.last_row(self.work + "/PACK.ZIP ")
            terminal.keys("O", "Enter")  # the imploded member
            terminal.last_row("OLDIMPL.ANS cannot be read: imploded (PKZIP 1.x), which libarchive cannot read")
            terminal.keys("Home", "Enter")
            lines = terminal.last_row(self.work + " ")
            self.assertIn("entry 2 of 2", lines[24])  # back on PACK.ZIP
        finally:
            terminal.close()

    def test_the_pack_s_description_beside_the_list(self):
        """In a terminal wider than the list needs, the pack's FILE_ID.DIZ stands
        beside the list in its colours; at 80x25 the list is as it was."""
        terminal = Terminal(self.work, "PACK.ZIP", width=160, height=40)
        try:
            lines = terminal.last_row("entry 1 of", height=40)
            row = next(line for line in lines if "FILE_ID.DIZ" in line and "The Tides pack" not in line)
            beside = [line for line in lines[14:36] if "The Tides pack" in line]
            self.assertEqual(len(beside), 1, "\n".join(lines))
            self.assertEqual(beside[0].index("The Tides pack"), 80, beside[0])
            self.assertTrue(beside[0].lstrip().startswith(".."), "the panel is not beside the list's first line")
            self.assertIn("FILE_ID.DIZ", row)
            colours = subprocess.run(["tmux", "-L", terminal.server, "capture-pane", "-p", "-e"], capture_output=True,
                                     text=True, check=True).stdout.splitlines()
            self.assertIn("\x1b[96mThe", "".join(colours[14:20]), "the DIZ's bright cyan is not shown")
        finally:
            terminal.close()
        terminal = Terminal(self.work, "PACK.ZIP")
        try:
            lines = terminal.last_row("entry 1 of")
            self.assertFalse(any("The Tides pack" in line for line in lines), "\n".join(lines))
        finally:
            terminal.close()

    def test_a_damaged_archive_says_so_and_the_browser_stays(self):
        """A file that merely begins as a ZIP does, and a ZIP cut after its first
        bytes: each a line on row 25, the highlight left on it, not an empty folder."""
        with open(self.pack, "rb") as file:
            whole = file.read()
        write(os.path.join(self.work, "CUT.ZIP"), whole[:20])
        write(os.path.join(self.work, "JUNK.ZIP"), b"PK\x03\x04" + bytes(range(256)))
        os.remove(self.pack)
        terminal = Terminal(self.work, ".")
        try:
            terminal.last_row("entry 1 of 3")
            for entry, name in ((2, "CUT.ZIP"), (3, "JUNK.ZIP")):
                terminal.keys("Down", "Enter")
                terminal.last_row(name + " cannot be opened: a damaged archive (")
                terminal.keys("Left")  # any key: the notice goes, the place stays
                lines = terminal.last_row("entry %d of 3" % entry)
                self.assertTrue(lines[24].startswith(self.work + " "), lines[24])
        finally:
            terminal.close()

    def test_a_member_named_on_the_command_line_is_viewed(self):
        terminal = Terminal(self.work, "PACK.ZIP/ART/TIDES.ANS")
        try:
            terminal.wait_for(lambda lines: lines and lines[0].startswith("TIDES PICTURE"), "the picture is shown")
        finally:
            terminal.close()
        missing = subprocess.run([DRIFT, "PACK.ZIP/NONE.ANS"], cwd=self.work, capture_output=True, text=True)
        self.assertEqual(missing.returncode, 1)
        self.assertEqual(missing.stderr.strip().count("\n"), 0)
        self.assertIn("no such file in the archive", missing.stderr)

    def test_render_over_the_zip_writes_the_pngs_of_the_unpacked_folder(self):
        unpacked = os.path.join(self.work, "unpacked")
        for name, data in PICTURES.items():
            os.makedirs(os.path.dirname(os.path.join(unpacked, name)), exist_ok=True)
            write(os.path.join(unpacked, name), data)
        # The order drift-render gives an archive's files: each folder in byte order.
        order = ["ART/OLD/FIRST.ANS", "ART/TIDES.ANS", "FILE_ID.DIZ", "Wave Rider.ans"]
        from_zip, from_folder = os.path.join(self.work, "zip"), os.path.join(self.work, "folder")
        zipped = subprocess.run([DRIFT_RENDER, "-o", from_zip, self.pack], capture_output=True, text=True)
        subprocess.run([DRIFT_RENDER, "-o", from_folder] + [os.path.join(unpacked, n) for n in order], check=True,
                       capture_output=True)
        self.assertIn("OLDIMPL.ANS", zipped.stderr)  # the one member it could not read, said
        self.assertEqual(zipped.stderr.count("\n"), 1, zipped.stderr)
        names = sorted(os.listdir(from_folder))
        self.assertEqual(names, ["FILE_ID.png", "FIRST.png", "TIDES.png", "Wave Rider.png"])
        self.assertEqual(sorted(os.listdir(from_zip)), names)
        for name in names:
            self.assertTrue(filecmp.cmp(os.path.join(from_zip, name), os.path.join(from_folder, name), shallow=False),
                            name)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1] + sys.argv[3:], verbosity=2)
