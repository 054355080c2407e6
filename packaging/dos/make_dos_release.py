#!/usr/bin/env python3
"""Builds DRIFT.ZIP, the archive a DOS user unpacks onto the PC:

    DRIFT.EXE     the program
    DRIFT.TXT     what it is, what it needs, the keys, the exit codes, the licence
    FILE_ID.DIZ   the archive's description, for BBS and archive lists
    ART\\          the demo pictures, in their folders

The two texts are written from their UTF-8 sources with @DRIFT_VERSION@ filled
in, as CP437 with CR LF line ends; DRIFT.TXT keeps to 79 columns (a line of 80
on an 80-column screen wraps before its CR LF and leaves an empty line under it
when TYPEd), FILE_ID.DIZ to its customary 10 lines of 45. Every name must
already be a DOS 8.3 name in upper case: nothing is renamed. The archive holds
only what a DOS unzipper reads: stored or deflated entries made on MS-DOS, with
DOS attributes, no extra fields. Its dates are SOURCE_DATE_EPOCH when that is
set, else each file's own.

    make_dos_release.py --exe DRIFT.EXE --text DRIFT.TXT --diz FILE_ID.DIZ \\
        --art ART_DIR --version VERSION --output DRIFT.ZIP
"""
import argparse
import os
import re
import sys
import time
import zipfile

TEXT_COLUMNS = 79
DIZ_LINES, DIZ_COLUMNS = 10, 45
DOS_ARCHIVE, DOS_DIRECTORY = 0x20, 0x10  # DOS file attributes
MADE_ON_DOS = 0
# A DOS name: 1-8 characters, then optionally a dot and 1-3 more, of those DOS
# allows in names (upper case only).
DOS_NAME = re.compile(r"^[A-Z0-9!#$%&'()@^_`{}~-]{1,8}(\.[A-Z0-9!#$%&'()@^_`{}~-]{1,3})?$")


class ReleaseError(Exception):
    pass


def dos_text(path, version, columns, max_lines=None):
    """The UTF-8 text at path as DOS text: CP437, CR LF, checked against its bounds."""
    with open(path, encoding="utf-8") as source:
        lines = source.read().replace("@DRIFT_VERSION@", version).split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    name = os.path.basename(path)
    if max_lines is not None and len(lines) > max_lines:
        raise ReleaseError(f"{name}: {len(lines)} lines, at most {max_lines}")
    for number, line in enumerate(lines, 1):
        if len(line) > columns:
            raise ReleaseError(f"{name}:{number}: {len(line)} columns, at most {columns}")
        if line != line.rstrip():
            raise ReleaseError(f"{name}:{number}: trailing blanks")
    try:
        return "".join(line + "\r\n" for line in lines).encode("cp437")
    except UnicodeEncodeError as error:
        raise ReleaseError(f"{name}: {error.object[error.start]!r} has no CP437 code")


def art_entries(art):
    """(name in the archive, path) of every folder and file under art, in order."""
    entries = []
    for folder, folders, files in os.walk(art):
        folders.sort()
        relative = os.path.relpath(folder, art)
        prefix = "ART/" if relative == "." else "ART/" + relative.replace(os.sep, "/") + "/"
        for name in folders + sorted(files):
            if not DOS_NAME.match(name):
                raise ReleaseError(f"{os.path.join(folder, name)}: not a DOS 8.3 name in upper case")
        entries.append((prefix, folder))
        entries += [(prefix + name, os.path.join(folder, name)) for name in sorted(files)]
    return entries


def zip_time(path):
    epoch = os.environ.get("SOURCE_DATE_EPOCH")
    stamp = int(epoch) if epoch else int(os.stat(path).st_mtime)
    # DOS dates begin in 1980 and count seconds in twos.
    return max(time.gmtime(stamp)[:6], (1980, 1, 1, 0, 0, 0))


def add(archive, name, data, stamp_path):
    info = zipfile.ZipInfo(name, zip_time(stamp_path))
    info.create_system = MADE_ON_DOS
    if name.endswith("/"):
        info.external_attr = DOS_DIRECTORY
        info.compress_type = zipfile.ZIP_STORED
    else:
        info.external_attr = DOS_ARCHIVE
        info.compress_type = zipfile.ZIP_DEFLATED
    archive.writestr(info, data, compresslevel=9)


def build(arguments):
    texts = [
        ("DRIFT.TXT", dos_text(arguments.text, arguments.version, TEXT_COLUMNS), arguments.text),
        ("FILE_ID.DIZ", dos_text(arguments.diz, arguments.version, DIZ_COLUMNS, DIZ_LINES), arguments.diz),
    ]
    with open(arguments.exe, "rb") as exe:
        program = exe.read()
    entries = art_entries(arguments.art)
    partial = arguments.output + ".partial"
    try:
        with zipfile.ZipFile(partial, "w") as archive:
            add(archive, "DRIFT.EXE", program, arguments.exe)
            for name, data, source in texts:
                add(archive, name, data, source)
            for name, path in entries:
                if name.endswith("/"):
                    add(archive, name, b"", path)
                else:
                    with open(path, "rb") as picture:
                        add(archive, name, picture.read(), path)
        os.replace(partial, arguments.output)
    finally:
        if os.path.exists(partial):
            os.unlink(partial)


def main():
    parser = argparse.ArgumentParser(description="Builds DRIFT.ZIP, drift's DOS release archive.")
    for option in ("exe", "text", "diz", "art", "version", "output"):
        parser.add_argument("--" + option, required=True)
    arguments = parser.parse_args()
    try:
        build(arguments)
    except (ReleaseError, OSError) as error:
        print(f"make_dos_release: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
