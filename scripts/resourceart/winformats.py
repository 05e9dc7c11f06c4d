"""Writers of the Windows picture files that windres embeds: .cur, .ico and .bmp.

Rows are stored bottom-up and padded to four bytes, as device-independent
bitmaps are.
"""

import struct

from .monocanvas import CLEAR, SIZE, WHITE


def _info_header(width, height, bit_count, image_size, colours_used=0):
    return struct.pack("<IiiHHIIiiII", 40, width, height, 1, bit_count, 0, image_size, 0, 0, colours_used, 0)


def _padded(row):
    return row + bytes(-len(row) % 4)


def _bit_rows(width, height, bit_of):
    """A one-bit plane, bottom row first; bit_of(x, y) gives each pixel's bit."""
    data = b""
    for y in reversed(range(height)):
        row = bytearray((width + 7) // 8)
        for x in range(width):
            if bit_of(x, y):
                row[x // 8] |= 0x80 >> (x % 8)
        data += _padded(bytes(row))
    return data


def cursor_file(canvas, hot_x, hot_y):
    """A monochrome 32 x 32 cursor: an XOR plane over an AND plane, black and white in the colour table.

    Black is AND 0 XOR 0, white AND 0 XOR 1, and a clear pixel AND 1 XOR 0.
    """
    colours = struct.pack("<II", 0x000000, 0xFFFFFF)
    xor_plane = _bit_rows(SIZE, SIZE, lambda x, y: canvas.get(x, y) == WHITE)
    and_plane = _bit_rows(SIZE, SIZE, lambda x, y: canvas.get(x, y) == CLEAR)
    image = _info_header(SIZE, 2 * SIZE, 1, len(xor_plane) + len(and_plane), 2) + colours + xor_plane + and_plane
    directory = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 2, 0, hot_x, hot_y, len(image), 6 + 16)
    return directory + entry + image


def icon_file(images):
    """An icon holding 32-bit images with alpha, each a (size, rows of (r, g, b, a)) pair.

    The AND plane marks the fully transparent pixels for systems that ignore alpha.
    """
    bodies = []
    for size, pixels in images:
        colour = b"".join(
            _padded(b"".join(struct.pack("<BBBB", b, g, r, a) for r, g, b, a in pixels[y]))
            for y in reversed(range(size))
        )
        mask = _bit_rows(size, size, lambda x, y, pixels=pixels: pixels[y][x][3] == 0)
        bodies.append(_info_header(size, 2 * size, 32, len(colour) + len(mask)) + colour + mask)
    offset = 6 + 16 * len(images)
    entries = b""
    for (size, _), body in zip(images, bodies):
        entries += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(body), offset)
        offset += len(body)
    return struct.pack("<HHH", 0, 1, len(images)) + entries + b"".join(bodies)


def bitmap_file(pixels):
    """A 24-bit bitmap file of rows of (r, g, b)."""
    height, width = len(pixels), len(pixels[0])
    data = b"".join(
        _padded(b"".join(struct.pack("<BBB", b, g, r) for r, g, b in pixels[y])) for y in reversed(range(height))
    )
    header = _info_header(width, height, 24, len(data))
    file_header = struct.pack("<2sIHHI", b"BM", 14 + len(header) + len(data), 0, 0, 14 + len(header))
    return file_header + header + data
