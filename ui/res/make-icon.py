#!/usr/bin/env python3
# Draws Corvelle's program icon (Corvelle.ico: 16, 32 and 48 pixels, 32-bit with alpha): two
# overlapping pages of text lines with the same passage highlighted on both.
#   python3 make-icon.py Corvelle.ico
import struct, sys

INK = (0x60, 0x68, 0x78)
PAGE = (0xFF, 0xFF, 0xFF)
EDGE = (0x30, 0x40, 0x58)
MARKS = [(0xF0, 0xC0, 0x20), (0x40, 0xB0, 0xE0)]


def draw(n):
    px = [[None] * n for _ in range(n)]
    s = n / 16.0

    def rect(x0, y0, x1, y1, colour):
        for y in range(int(round(y0 * s)), int(round(y1 * s))):
            for x in range(int(round(x0 * s)), int(round(x1 * s))):
                if 0 <= x < n and 0 <= y < n:
                    px[y][x] = colour

    border = 1 / s  # one pixel at every size
    for left, top in ((0, 0), (6, 3)):
        rect(left, top, left + 10, top + 13, EDGE)
        rect(left + border, top + border, left + 10 - border, top + 13 - border, PAGE)
        # Text lines; the third is the highlighted passage found on both pages.
        for i, row in enumerate((3, 5, 7, 9)):
            colour = MARKS[0] if i == 2 else MARKS[1] if i == 3 else INK
            rect(left + 1.5, top + row, left + 1.5 + (6 if i % 2 else 7), top + row + (1 if colour is INK else 1.5), colour)
    return px


def entry(n):
    px = draw(n)
    rows = b''
    for y in reversed(range(n)):
        for x in range(n):
            c = px[y][x]
            rows += struct.pack('<BBBB', c[2], c[1], c[0], 255) if c else b'\0\0\0\0'
    stride = ((n + 31) // 32) * 4
    mask = b''
    for y in reversed(range(n)):
        bits = bytearray(stride)
        for x in range(n):
            if px[y][x] is None:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bytes(bits)
    header = struct.pack('<IiiHHIIiiII', 40, n, 2 * n, 1, 32, 0, len(rows) + len(mask), 0, 0, 0, 0)
    return header + rows + mask


sizes = (16, 32, 48)
images = [entry(n) for n in sizes]
out = struct.pack('<HHH', 0, 1, len(sizes))
offset = 6 + 16 * len(sizes)
for n, img in zip(sizes, images):
    out += struct.pack('<BBBBHHII', n, n, 0, 0, 1, 32, len(img), offset)
    offset += len(img)
open(sys.argv[1], 'wb').write(out + b''.join(images))
