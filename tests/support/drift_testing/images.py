"""Images the end-to-end tests compare: RGB pixels read from PPM or, through
ImageMagick's convert, from any picture file."""

import os
import subprocess


class Image:
    """RGB pixels as one bytes object per line (3 bytes a pixel)."""

    def __init__(self, width, height, lines):
        self.width, self.height, self.lines = width, height, lines

    @staticmethod
    def from_ppm(data):
        fields, at = [], 0
        while len(fields) < 4:
            while data[at:at + 1].isspace():
                at += 1
            if data[at:at + 1] == b"#":
                at = data.index(b"\n", at)
                continue
            end = at
            while not data[end:end + 1].isspace():
                end += 1
            fields.append(data[at:end])
            at = end
        at += 1
        magic, width, height, maxval = fields[0], int(fields[1]), int(fields[2]), int(fields[3])
        if magic != b"P6" or maxval != 255:
            raise ValueError("not an 8-bit PPM")
        stride = width * 3
        lines = [data[at + y * stride: at + (y + 1) * stride] for y in range(height)]
        return Image(width, height, lines)

    @staticmethod
    def from_file(path):
        data = subprocess.run(["convert", path, "-depth", "8", "ppm:-"], check=True,
                              stdout=subprocess.PIPE, timeout=30).stdout
        return Image.from_ppm(data)

    def pixel(self, x, y):
        line = self.lines[y]
        return (line[3 * x] << 16) | (line[3 * x + 1] << 8) | line[3 * x + 2]

    def crop(self, x, y, width, height):
        return Image(width, height, [self.lines[y + i][3 * x: 3 * (x + width)] for i in range(height)])

    def scaled(self, factor):
        lines = []
        for line in self.lines:
            wide = b"".join(line[i:i + 3] * factor for i in range(0, len(line), 3))
            lines.extend([wide] * factor)
        return Image(self.width * factor, self.height * factor, lines)

    def save(self, path):
        header = b"P6\n%d %d\n255\n" % (self.width, self.height)
        with open(path + ".ppm", "wb") as out:
            out.write(header + b"".join(self.lines))
        subprocess.run(["convert", path + ".ppm", path], check=False, timeout=30)
        os.unlink(path + ".ppm")
