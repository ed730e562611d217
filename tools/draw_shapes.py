#!/usr/bin/env python3
"""Writes the three shapes of the sizes preview as 256 x 256 PNG files,
dark on white: a star, a goblet and a person from the waist up.
  tools/draw_shapes.py [DIR]   DIR: where to write them, pictures/shapes
"""
import math
import os
import struct
import sys
import zlib

SIZE = 256


def star(x, y):
    dx, dy = x - 0.5, y - 0.52
    r = math.hypot(dx, dy)
    sector = 2 * math.pi / 5
    t = math.fmod(math.atan2(dx, -dy) + 10 * sector, sector) / sector
    t = abs(t - 0.5) * 2
    return r <= 0.2 + 0.28 * t * t


def disc(x, y, cx, cy, rx, ry):
    return ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1


def goblet(x, y):
    if y < 0.1:
        return False
    if y < 0.5:
        return disc(x, y, 0.5, 0.1, 0.38, 0.4) or (y < 0.16 and 0.12 < x < 0.88)
    if y < 0.82:
        return abs(x - 0.5) < 0.05
    return y < 0.92 and abs(x - 0.5) < 0.32 * (y - 0.78) / 0.14 + 0.05


def person(x, y):
    if disc(x, y, 0.5, 0.26, 0.14, 0.17):
        return True
    if 0.4 < y < 0.52:
        return abs(x - 0.5) < 0.07
    return 0.52 <= y < 0.95 and disc(x, y, 0.5, 1.05, 0.44, 0.56)


def png(shape):
    rows = b""
    for j in range(SIZE):
        row = bytes(40 if shape((i + 0.5) / SIZE, (j + 0.5) / SIZE) else 255
                    for i in range(SIZE))
        rows += b"\0" + row

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data)))

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 0, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(__file__), "..", "pictures", "shapes")
    os.makedirs(out, exist_ok=True)
    for name, shape in (("star", star), ("goblet", goblet),
                        ("person", person)):
        with open(os.path.join(out, name + ".png"), "wb") as f:
            f.write(png(shape))


if __name__ == "__main__":
    main()
