"""The screen drift shows on the simulated PC for a folder and keys, through
drift-screenshot, for comparing with what a display of the Linux program shows."""

import subprocess


def screenshot(tool, folder, keys, form, output="-", dos_folder=None, view=None, args=()):
    """drift-screenshot's form ("png", "cells", "ansi" or "json") of the Linux
    program's screen (its browser, row 25 naming the folder) after the keys
    (names such as "Down", "Esc", "C-c", or single characters): the bytes it
    wrote, when output is "-"; otherwise written to output. dos_folder is where
    the folder goes on drive C:; view (columns, rows) puts pictures on the full
    canvas, shown in a display that size; args are drift's command line."""
    command = [tool, "--form", form, "--linux"]
    if dos_folder:
        command += ["--dos-folder", dos_folder]
    if view:
        command += ["--view", "%dx%d" % view]
    for argument in args:
        command += ["--arg", argument]
    result = subprocess.run(command + [folder, output] + list(keys), capture_output=True, timeout=60)
    if result.returncode != 0:
        raise AssertionError("drift-screenshot: " + result.stderr.decode(errors="replace").strip())
    return result.stdout
