"""SAUCE records as the published layout has them: 128 bytes, "SAUCE" and version
"00", then title (35), author (20), group (20), date (8, CCYYMMDD), the file's
size, data and file type, four type-dependent numbers (for character art the
columns and rows first), the comment lines, the flags and the font's name (22).
A text field given is padded with spaces, one left out is zeros; the font's name
is padded with zeros."""

import struct

ICE_COLOURS, EIGHT_DOT_CELLS, STRETCHED_PIXELS = 0x01, 0x02, 0x08  # the flags (byte 105)
CHARACTER, ANSI = 1, 1  # the data type and file type of ANSI art


def _text(value, size):
    if value is None:
        return bytes(size)
    return value.encode("latin-1")[:size].ljust(size)


def sauce_record(title=None, author=None, group=None, date=None, file_size=0, data_type=0, file_type=0,
                 columns=0, rows=0, flags=0, font="", comments=0):
    record = (b"SAUCE00" + _text(title, 35) + _text(author, 20) + _text(group, 20) + _text(date, 8)
              + struct.pack("<IBBHHHHBB", file_size, data_type, file_type, columns, rows, 0, 0, comments, flags)
              + font.encode("latin-1")[:22].ljust(22, b"\0"))
    assert len(record) == 128
    return record


def sauce_tail(**fields):
    """The end-of-text mark and the record after it, to end a picture's bytes."""
    return b"\x1a" + sauce_record(**fields)
