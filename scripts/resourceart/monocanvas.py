"""A 32 x 32 two-colour drawing surface for cursors.

Every pixel is CLEAR (the screen shows through), BLACK or WHITE. Figures are
drawn in black and then given a white halo, or drawn as white areas with a
black edge, so that a cursor stays visible on dark and light pictures alike.
"""

from .areas import CURSOR_SIZE as SIZE
from .areas import edge_of, line_points

CLEAR, BLACK, WHITE = " ", "#", "."


class MonoCanvas:
    def __init__(self):
        self.pixels = [[CLEAR] * SIZE for _ in range(SIZE)]

    def get(self, x, y):
        return self.pixels[y][x] if 0 <= x < SIZE and 0 <= y < SIZE else CLEAR

    def set(self, x, y, value):
        if 0 <= x < SIZE and 0 <= y < SIZE:
            self.pixels[y][x] = value

    def plot(self, points, value=BLACK):
        for x, y in points:
            self.set(x, y, value)
        return self

    def line(self, x0, y0, x1, y1, value=BLACK):
        return self.plot(line_points(x0, y0, x1, y1), value)

    def art(self, left, top, rows):
        """Copies ASCII art: '#' black, '.' white, blank leaves the pixel as it is."""
        for dy, row in enumerate(rows):
            for dx, char in enumerate(row):
                if char not in (CLEAR, BLACK, WHITE):
                    raise ValueError(f"unknown art character {char!r}")
                if char != CLEAR:
                    self.set(left + dx, top + dy, char)
        return self

    def outlined(self, area):
        """Draws an area white with a black edge."""
        self.plot(area, WHITE)
        return self.plot(edge_of(area), BLACK)

    def overlay(self, other):
        """Copies the pixels of another canvas that are not clear."""
        for y in range(SIZE):
            for x in range(SIZE):
                if other.pixels[y][x] != CLEAR:
                    self.pixels[y][x] = other.pixels[y][x]
        return self

    def halo(self):
        """Surrounds every black pixel with white where the screen would show."""
        ring = [
            (x + dx, y + dy)
            for y in range(SIZE)
            for x in range(SIZE)
            if self.pixels[y][x] == BLACK
            for dx in (-1, 0, 1)
            for dy in (-1, 0, 1)
        ]
        for x, y in ring:
            if self.get(x, y) == CLEAR:
                self.set(x, y, WHITE)
        return self

    def mirrored(self, horizontally, vertically):
        copy = MonoCanvas()
        for y in range(SIZE):
            for x in range(SIZE):
                copy.set(SIZE - 1 - x if horizontally else x, SIZE - 1 - y if vertically else y, self.pixels[y][x])
        return copy
