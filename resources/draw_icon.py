#!/usr/bin/env python3
"""Draws the program's icon, quenby.ico: one 32 x 32 image in 256 colours, a two-bay storage
box with its status lights. Run it again after changing the drawing; the .ico is committed."""
import struct
import sys

SIZE = 32
palette = [
    (0, 0, 0),        # 0 unused where transparent
    (40, 44, 52),     # 1 case outline
    (86, 94, 108),    # 2 case face
    (150, 160, 176),  # 3 bay
    (200, 208, 220),  # 4 bay highlight
    (0, 98, 147),     # 5 brand blue
    (60, 200, 90),    # 6 green light
    (255, 255, 255),  # 7 white
    (24, 26, 30),     # 8 bay slot
]

pixels = [[None] * SIZE for _ in range(SIZE)]  # None is transparent


def fill(x0, y0, x1, y1, colour):
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            pixels[y][x] = colour


# The case, with rounded corners.
fill(6, 2, 25, 29, 1)
fill(7, 3, 24, 28, 2)
for x, y in [(6, 2), (25, 2), (6, 29), (25, 29)]:
    pixels[y][x] = None
# A brand band at the top.
fill(7, 3, 24, 7, 5)
fill(9, 5, 14, 5, 7)
# Two disk bays, each with its handle slot.
for top in (10, 17):
    fill(9, top, 22, top + 4, 3)
    fill(9, top, 22, top, 4)
    fill(11, top + 2, 18, top + 2, 8)
    pixels[top + 2][21] = 6
# Power and network lights.
fill(9, 25, 10, 26, 6)
fill(13, 25, 14, 26, 5)
fill(17, 25, 22, 26, 8)


def ico():
    header = struct.pack("<HHH", 0, 1, 1)
    xor = bytearray()
    mask = bytearray()
    for y in reversed(range(SIZE)):  # bitmaps run bottom-up
        row_mask = 0
        for x in range(SIZE):
            colour = pixels[y][x]
            xor.append(0 if colour is None else colour)
            if colour is None:
                row_mask |= 1 << (SIZE - 1 - x)
        mask += struct.pack(">I", row_mask)
    colours = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in palette)
    colours += b"\0" * (4 * (256 - len(palette)))
    info = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 8, 0, len(xor) + len(mask), 0, 0,
                       256, 0)
    image = info + colours + bytes(xor) + bytes(mask)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, 1, 8, len(image), 6 + 16)
    return header + entry + image


out = sys.argv[1] if len(sys.argv) > 1 else "quenby.ico"
with open(out, "wb") as f:
    f.write(ico())
