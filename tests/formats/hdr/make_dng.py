#!/usr/bin/env python3
"""Writes a small DNG file for the camera-raw tests and benchmark: an 8-bit RGB preview in the first
directory (a bitmap thumbnail) and a 12-bit Bayer mosaic (RGGB, uncompressed) in its sub-directory,
with the colour tags a DNG reader needs, and optionally an embedded ICC profile.
Usage: make_dng.py OUT WIDTH HEIGHT [MAKE MODEL [ICC-FILE]]"""
import struct
import sys

BYTE, ASCII, SHORT, LONG, RATIONAL, UNDEFINED, SRATIONAL = 1, 2, 3, 4, 5, 7, 10


def pack(kind, values):
    if kind == ASCII:
        return values.encode() + b"\0"
    if kind in (BYTE, UNDEFINED):
        return bytes(values)
    if kind == SHORT:
        return struct.pack("<%dH" % len(values), *values)
    if kind == LONG:
        return struct.pack("<%dI" % len(values), *values)
    if kind in (RATIONAL, SRATIONAL):
        form = "<%d" % (2 * len(values)) + ("I" if kind == RATIONAL else "i")
        return struct.pack(form, *[x for pair in values for x in pair])
    raise ValueError(kind)


def count_of(kind, values):
    return len(values) + 1 if kind == ASCII else len(values)


def directory(entries, at, next_offset):
    """The bytes of one directory placed at offset at, with its outside data right after it."""
    entries = sorted(entries)
    head_size = 2 + 12 * len(entries) + 4
    extra = b""
    body = struct.pack("<H", len(entries))
    for tag, kind, values in entries:
        data = pack(kind, values)
        if len(data) <= 4:
            field = data.ljust(4, b"\0")
        else:
            if len(extra) % 2:
                extra += b"\0"
            field = struct.pack("<I", at + head_size + len(extra))
            extra += data
        body += struct.pack("<HHI", tag, kind, count_of(kind, values)) + field
    return body + struct.pack("<I", next_offset) + extra


def mosaic(width, height):
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            base = (x * 4095 // max(width - 1, 1) + y * 2047 // max(height - 1, 1)) // 2
            colour = (y % 2) * 2 + (x % 2)  # R, G, G, B
            value = (base * (3 + colour) // 4 + ((x * 7 + y * 13) % 97)) % 4096
            row.append(value)
        rows.append(struct.pack("<%dH" % width, *row))
    return b"".join(rows)


def preview(width, height):
    out = bytearray()
    for y in range(height):
        for x in range(width):
            out += bytes((x * 255 // max(width - 1, 1), y * 255 // max(height - 1, 1), 128))
    return bytes(out)


def main():
    out, width, height = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    make = sys.argv[4] if len(sys.argv) > 4 else "Gavro"
    model = sys.argv[5] if len(sys.argv) > 5 else "Test Camera"
    icc = open(sys.argv[6], "rb").read() if len(sys.argv) > 6 else b""
    tw, th = 16, 12
    thumb, raw = preview(tw, th), mosaic(width, height)
    # Layout: header, preview data, raw data, then the two directories.
    thumb_at = 8
    raw_at = thumb_at + len(thumb)
    ifd0_at = raw_at + len(raw)
    ifd0_at += ifd0_at % 2
    matrix = [(3240, 10000), (-1570, 10000), (-480, 10000), (-4120, 10000), (12160, 10000), (2180, 10000),
              (-500, 10000), (1000, 10000), (6020, 10000)]
    ifd0 = lambda sub_at: [
        (254, LONG, [1]), (256, LONG, [tw]), (257, LONG, [th]), (258, SHORT, [8, 8, 8]), (259, SHORT, [1]),
        (262, SHORT, [2]), (271, ASCII, make), (272, ASCII, model), (273, LONG, [thumb_at]), (274, SHORT, [1]),
        (277, SHORT, [3]), (278, LONG, [th]), (279, LONG, [len(thumb)]), (284, SHORT, [1]),
        (315, ASCII, "Gavro Tester"), (330, LONG, [sub_at]),
        (50706, BYTE, [1, 4, 0, 0]), (50707, BYTE, [1, 1, 0, 0]), (50708, ASCII, make + " " + model),
        (50721, SRATIONAL, matrix), (50728, RATIONAL, [(1, 2), (1, 1), (2, 3)]), (50778, SHORT, [21])] + (
        [(34675, UNDEFINED, list(icc))] if icc else [])
    sub = [(254, LONG, [0]), (256, LONG, [width]), (257, LONG, [height]), (258, SHORT, [16]), (259, SHORT, [1]),
           (262, SHORT, [32803]), (273, LONG, [raw_at]), (277, SHORT, [1]), (278, LONG, [height]),
           (279, LONG, [len(raw)]), (284, SHORT, [1]), (33421, SHORT, [2, 2]), (33422, BYTE, [0, 1, 1, 2]),
           (50714, LONG, [0]), (50717, LONG, [4095])]
    # The first directory's size does not depend on where the sub-directory lies.
    size0 = len(directory(ifd0(0), ifd0_at, 0))
    sub_at = ifd0_at + size0 + (size0 % 2)
    data = bytearray(b"II*\0" + struct.pack("<I", ifd0_at) + thumb + raw)
    data += b"\0" * (ifd0_at - len(data))
    data += directory(ifd0(sub_at), ifd0_at, 0)
    data += b"\0" * (sub_at - len(data))
    data += directory(sub, sub_at, 0)
    with open(out, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main()
