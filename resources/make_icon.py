#!/usr/bin/env python3
"""Draws Tessary's application icon and writes resources/tessary.ico.

The picture: a report sheet with a folded corner and lines of text, on a blue
tile, with an amber processor chip over its lower right corner. Sizes 16, 24,
32 and 48 are stored as 32-bit bitmaps, 256 as PNG, as Windows expects.

Run it again only to change the icon: the .ico is checked in.
"""
import os
import struct
import sys
import zlib

SUPERSAMPLE = 4


def rounded_rect(x0, y0, x1, y1, r):
    def inside(x, y):
        if not (x0 <= x <= x1 and y0 <= y <= y1):
            return False
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    return inside


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def below_diagonal(x0, y0, x1, y1):
    """The part of a box under the line from its top-left to bottom-right."""
    def inside(x, y):
        if not (x0 <= x <= x1 and y0 <= y <= y1):
            return False
        return (y - y0) * (x1 - x0) >= (x - x0) * (y1 - y0)
    return inside


def sheet_without_corner(x0, y0, x1, y1, fold):
    """A box without the triangle above the diagonal of its top-right corner."""
    def inside(x, y):
        if not (x0 <= x <= x1 and y0 <= y <= y1):
            return False
        return not (x > x1 - fold and y < y0 + fold and x - (x1 - fold) > y - y0)
    return inside


def shapes(size):
    small = size <= 24
    tile_top = (0x2E, 0x75, 0xB6)
    tile_bottom = (0x1B, 0x3F, 0x6B)
    paper = (0xFA, 0xFB, 0xFD)
    fold = (0xC9, 0xD6, 0xE6)
    ink = (0x5B, 0x6B, 0x80)
    chip = (0xF2, 0xA1, 0x1E)
    chip_core = (0x8A, 0x4B, 0x00)
    items = []

    def tile_color(x, y):
        t = y
        return tuple(int(a + (b - a) * t) for a, b in zip(tile_top, tile_bottom))

    items.append((rounded_rect(0.02, 0.02, 0.98, 0.98, 0.18), tile_color))
    sx0, sy0, sx1, sy1, f = 0.20, 0.12, 0.72, 0.88, 0.16
    items.append((sheet_without_corner(sx0, sy0, sx1, sy1, f), lambda x, y: paper))
    items.append((below_diagonal(sx1 - f, sy0, sx1, sy0 + f), lambda x, y: fold))
    lines = [0.30, 0.44, 0.58] if small else [0.30, 0.40, 0.50, 0.60, 0.70]
    thickness = 0.07 if small else 0.045
    for i, top in enumerate(lines):
        right = sx1 - 0.08 if i % 2 == 0 else sx1 - 0.18
        if top < sy0 + f + 0.02:
            right = min(right, sx1 - f - 0.04)
        items.append((rect(sx0 + 0.08, top, right, top + thickness), lambda x, y: ink))
    # The chip with its pins.
    cx0, cy0, cx1, cy1 = 0.56, 0.56, 0.90, 0.90
    pin = 0.035
    pins = 2 if small else 3
    for k in range(pins):
        c = cx0 + (cx1 - cx0) * (k + 1) / (pins + 1)
        items.append((rect(c - pin / 2, cy0 - 0.06, c + pin / 2, cy1 + 0.06), lambda x, y: chip))
        c = cy0 + (cy1 - cy0) * (k + 1) / (pins + 1)
        items.append((rect(cx0 - 0.06, c - pin / 2, cx1 + 0.06, c + pin / 2), lambda x, y: chip))
    items.append((rounded_rect(cx0, cy0, cx1, cy1, 0.05), lambda x, y: chip))
    inset = 0.09
    items.append((rounded_rect(cx0 + inset, cy0 + inset, cx1 - inset, cy1 - inset, 0.02),
                  lambda x, y: chip_core))
    return items


def render(size):
    items = shapes(size)
    pixels = []
    n = SUPERSAMPLE
    for py in range(size):
        row = []
        for px in range(size):
            r = g = b = a = 0
            for sy in range(n):
                for sx in range(n):
                    x = (px + (sx + 0.5) / n) / size
                    y = (py + (sy + 0.5) / n) / size
                    color = None
                    for inside, paint in items:
                        if inside(x, y):
                            color = paint(x, y)
                    if color is not None:
                        r += color[0]
                        g += color[1]
                        b += color[2]
                        a += 255
            count = n * n
            alpha = a // count
            if alpha:
                covered = a // 255
                row.append((r // covered, g // covered, b // covered, alpha))
            else:
                row.append((0, 0, 0, 0))
        pixels.append(row)
    return pixels


def bmp_entry(size, pixels):
    header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    data = bytearray()
    for row in reversed(pixels):
        for r, g, b, a in row:
            data += bytes((b, g, r, a))
    mask_stride = ((size + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(pixels):
        bits = bytearray(mask_stride)
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    return header + bytes(data) + bytes(mask)


def png_entry(size, pixels):
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for r, g, b, a in row:
            raw += bytes((r, g, b, a))

    def chunk(kind, body):
        return (struct.pack('>I', len(body)) + kind + body +
                struct.pack('>I', zlib.crc32(kind + body) & 0xFFFFFFFF))
    ihdr = struct.pack('>IIBBBBB', size, size, 8, 6, 0, 0, 0)
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', ihdr) +
            chunk(b'IDAT', zlib.compress(bytes(raw), 9)) + chunk(b'IEND', b''))


def main():
    default = os.path.join(os.path.dirname(__file__), 'tessary.ico')
    out = sys.argv[1] if len(sys.argv) > 1 else default
    sizes = [16, 24, 32, 48, 256]
    images = []
    for size in sizes:
        pixels = render(size)
        images.append(png_entry(size, pixels) if size == 256 else bmp_entry(size, pixels))
    directory = struct.pack('<HHH', 0, 1, len(sizes))
    offset = 6 + 16 * len(sizes)
    body = b''
    for size, image in zip(sizes, images):
        dim = 0 if size == 256 else size
        directory += struct.pack('<BBBBHHII', dim, dim, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
        body += image
    with open(out, 'wb') as f:
        f.write(directory + body)


if __name__ == '__main__':
    main()
