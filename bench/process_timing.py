"""What the whole-process comparisons share: one run's wall-clock time, and the
size of the PNG it wrote."""
import struct
import subprocess
import time


def seconds(command):
    """Wall-clock seconds of one run of command (an argument list), its output discarded."""
    start = time.perf_counter()
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return time.perf_counter() - start


def png_size(path):
    """Width and height from a PNG's IHDR chunk."""
    with open(path, "rb") as png:
        header = png.read(24)
    return struct.unpack(">II", header[16:24])
