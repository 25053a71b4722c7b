#!/usr/bin/env python3
"""Writes qelt_wallet.ico: the flag mark (red, a black band edged in white from the top
left to the bottom right, rounded corners) at seven sizes, each a PNG inside the icon."""
import struct
import sys
import zlib

SIZES = [16, 24, 32, 48, 64, 128, 256]
RED = (225, 25, 55)
WHITE = (255, 255, 255)
BLACK = (10, 10, 12)


def pixel(x, y, n):
    # Rounded square: radius 22 % of the side, with a one-pixel soft edge.
    r = 0.22 * n
    cx = min(max(x + 0.5, r), n - r)
    cy = min(max(y + 0.5, r), n - r)
    d = ((x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2) ** 0.5
    alpha = max(0.0, min(1.0, r - d + 0.5))
    # Distance from the diagonal, as a share of the side.
    t = abs((x + 0.5) - (y + 0.5)) / n
    colour = BLACK if t < 0.16 else WHITE if t < 0.23 else RED
    return colour + (int(round(255 * alpha)),)


def png(n):
    rows = b"".join(b"\0" + b"".join(bytes(pixel(x, y, n)) for x in range(n)) for y in range(n))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", n, n, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def main(path):
    images = [png(n) for n in SIZES]
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    entries = b""
    for n, data in zip(SIZES, images):
        entries += struct.pack("<BBBBHHII", n % 256, n % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    with open(path, "wb") as out:
        out.write(header + entries + b"".join(images))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "qelt_wallet.ico")
