"""DRIFT.ZIP as a DOS user meets it: its listing and texts as DOS tools read
them, then the archive unpacked into a folder that DOSBox (headless) has as
drive C:, where DRIFT.EXE runs from that folder, on a picture and in the
browser, an Esc put in the keyboard buffer ending each run. A batch file
records each run's ERRORLEVEL on drive D:, which holds the test's own tools.

    dos_release_test.py --zip DRIFT.ZIP --exe DRIFT.EXE --art ART_DIR --dosbox-conf CONF
"""
import argparse
import ctypes
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import unittest
import zipfile

ARGUMENTS = None
PR_SET_PDEATHSIG = 1
DOS_NAME = re.compile(r"^[A-Z0-9!#$%&'()@^_`{}~-]{1,8}(\.[A-Z0-9!#$%&'()@^_`{}~-]{1,3})?$")

# ESCKEY.COM: puts Esc in the BIOS keyboard buffer and ends with ERRORLEVEL 1,
# so a DRIFT.EXE that did not run leaves 1 behind, not 0.
#   mov ah, 05h ; mov cx, 011Bh ; int 16h   (store key: scan code 01h, byte 1Bh)
#   mov ax, 4C01h ; int 21h                  (end with exit code 1)
ESC_KEY_COM = bytes.fromhex("B405 B91B01 CD16 B8014C CD21")

# Each run: the command, then its ERRORLEVEL (0, or "not 0") into D:\EXITn.TXT.
RUNS = [r"DRIFT.EXE ART\TIDES.ANS", r"DRIFT.EXE"]


def _die_with_parent():
    ctypes.CDLL(None).prctl(PR_SET_PDEATHSIG, signal.SIGKILL)
    os.setpgrp()


def batch_file():
    lines = ["@echo off", "c:", "cd \\"]
    for number, command in enumerate(RUNS, 1):
        lines += [
            "d:\\esckey.com",
            command,
            f"if errorlevel 1 goto fail{number}",
            f"echo 0> d:\\exit{number}.txt",
            f"goto done{number}",
            f":fail{number}",
            f"echo not 0> d:\\exit{number}.txt",
            f":done{number}",
        ]
    lines.append("exit")
    return "".join(line + "\r\n" for line in lines).encode("ascii")


class DosRelease(unittest.TestCase):
    def setUp(self):
        self.archive = zipfile.ZipFile(ARGUMENTS.zip)
        self.addCleanup(self.archive.close)
        self.scratch = tempfile.mkdtemp(prefix="drift-dos-release-")
        self.addCleanup(shutil.rmtree, self.scratch)

    def test_listing_is_a_dos_archive_of_the_program_its_texts_and_the_art(self):
        art = []
        for folder, _, files in os.walk(ARGUMENTS.art):
            relative = os.path.relpath(folder, ARGUMENTS.art)
            prefix = "ART/" if relative == "." else f"ART/{relative}/"
            art += [prefix] + [prefix + name for name in files]
        self.assertEqual(sorted(self.archive.namelist()), sorted(["DRIFT.EXE", "DRIFT.TXT", "FILE_ID.DIZ"] + art))
        with open(ARGUMENTS.exe, "rb") as exe:
            self.assertEqual(self.archive.read("DRIFT.EXE"), exe.read())
        for info in self.archive.infolist():
            with self.subTest(entry=info.filename):
                for part in info.filename.rstrip("/").split("/"):
                    self.assertRegex(part, DOS_NAME)
                self.assertEqual(info.create_system, 0, "made on MS-DOS")
                self.assertIn(info.compress_type, (zipfile.ZIP_STORED, zipfile.ZIP_DEFLATED))
                self.assertEqual(info.extra, b"")
                self.assertEqual(info.flag_bits & 0x800, 0, "no UTF-8 names")
                if not info.is_dir():
                    self.assertEqual(info.external_attr & 0x10, 0)
                    path = os.path.join(ARGUMENTS.art, info.filename[4:]) if info.filename.startswith("ART/") else None
                    if path:
                        with open(path, "rb") as picture:
                            self.assertEqual(self.archive.read(info), picture.read())

    def test_texts_are_cp437_with_cr_lf_and_keep_to_their_bounds(self):
        for name, columns, max_lines, must_say in [
            ("DRIFT.TXT", 79, None, ["386", "VGA", "Esc", "PgDn", "ERRORLEVEL", "255", "MIT", "CC0"]),
            ("FILE_ID.DIZ", 45, 10, ["drift", "ANSI"]),
        ]:
            with self.subTest(text=name):
                data = self.archive.read(name)
                self.assertTrue(data.endswith(b"\r\n"))
                self.assertNotRegex(data, rb"[^\r]\n|\r[^\n]|^\n", "every line ends in CR LF")
                lines = data.decode("cp437").split("\r\n")[:-1]
                if max_lines:
                    self.assertLessEqual(len(lines), max_lines)
                for number, line in enumerate(lines, 1):
                    self.assertLessEqual(len(line), columns, f"line {number}: {line}")
                text = "\n".join(lines)
                for words in must_say:
                    self.assertIn(words, text)

    def test_drift_exe_runs_from_the_unpacked_folder(self):
        unpacked, tools = os.path.join(self.scratch, "c"), os.path.join(self.scratch, "d")
        os.mkdir(tools)
        self.archive.extractall(unpacked)
        with open(os.path.join(tools, "ESCKEY.COM"), "wb") as com:
            com.write(ESC_KEY_COM)
        with open(os.path.join(tools, "RUN.BAT"), "wb") as batch:
            batch.write(batch_file())
        environment = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
        command = ["dosbox", "-conf", ARGUMENTS.dosbox_conf, "-c", f'mount c "{unpacked}"', "-c",
                   f'mount d "{tools}"', "-c", "d:\\run.bat", "-c", "exit"]
        with open(os.path.join(self.scratch, "dosbox.log"), "wb") as log:
            dosbox = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=log, stderr=log, env=environment,
                                      preexec_fn=_die_with_parent)
            try:
                dosbox.wait(timeout=120)
            except subprocess.TimeoutExpired:
                pass
            finally:
                if dosbox.poll() is None:
                    os.killpg(dosbox.pid, signal.SIGKILL)
                    dosbox.wait()
        for number, command in enumerate(RUNS, 1):
            with self.subTest(run=command):
                path = os.path.join(tools, f"EXIT{number}.TXT")
                self.assertTrue(os.path.exists(path), "the run never ended (see the DOSBox log)")
                with open(path, "rb") as exit_code:
                    self.assertEqual(exit_code.read().strip(), b"0")
        # The unpacked folder is as the archive left it: drift writes nothing.
        self.assertEqual(sorted(os.listdir(unpacked)), ["ART", "DRIFT.EXE", "DRIFT.TXT", "FILE_ID.DIZ"])


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    for option in ("zip", "exe", "art", "dosbox-conf"):
        parser.add_argument("--" + option, required=True)
    ARGUMENTS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest)
