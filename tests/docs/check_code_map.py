#!/usr/bin/env python3
"""Every tracked file of the tree has its line in CODE-MAP.md.

A file counts as listed when a line of the map's lists ("- ...") names it in
backticks, names a folder
holding it (a name ending in "/"), or gives a pattern it matches (docs/*.png).
The files come from git; outside a git checkout there is nothing to check.

    check_code_map.py SOURCE_DIR
"""
import fnmatch
import re
import subprocess
import sys
import unittest
from pathlib import Path


def listed_names(code_map):
    items = [line for line in code_map.splitlines() if line.startswith("- ")]
    return {name for line in items for name in re.findall(r"`([^`\s]+)`", line)}


def missing_files(files, names):
    folders = [name for name in names if name.endswith("/")]
    patterns = [name for name in names if "*" in name]
    return [
        path
        for path in files
        if path not in names
        and not any(path.startswith(folder) for folder in folders)
        and not any(fnmatch.fnmatchcase(path, pattern) for pattern in patterns)
    ]


def tracked_files(source):
    listing = subprocess.run(["git", "-C", str(source), "ls-files", "-z"], capture_output=True)
    if listing.returncode != 0:
        return None
    return [path for path in listing.stdout.decode().split("\0") if path]


class CodeMapTest(unittest.TestCase):
    def test_names_files_folders_and_patterns(self):
        names = listed_names("The `a/` folder.\n- `a/b.cpp` — x.\n- `art/` — y.\n- `docs/*.png` — z.\n")
        files = ["a/b.cpp", "art/X.ANS", "docs/a.png", "docs/a.md", "a/b.h"]
        self.assertEqual(missing_files(files, names), ["docs/a.md", "a/b.h"])

    def test_every_tracked_file_is_listed(self):
        files = tracked_files(SOURCE)
        if files is None:
            self.skipTest("not a git checkout")
        names = listed_names((SOURCE / "CODE-MAP.md").read_text())
        missing = missing_files(files, names)
        self.assertEqual(missing, [], "CODE-MAP.md has no line for:\n  " + "\n  ".join(missing))


if __name__ == "__main__":
    SOURCE = Path(sys.argv.pop(1) if len(sys.argv) > 1 else ".").resolve()
    unittest.main()
