"""A true-colour drawing surface of any size, for the pictures larger than a glyph.

Figures are given in continuous coordinates: pixel (x, y) is the square from
(x, y) to (x + 1, y + 1), so a rectangle on whole numbers has crisp edges. A
figure is filled by scanning SUBROWS lines through each pixel row and taking
exactly how much of each pixel every inside span covers, which smooths slanted
and curved edges. Only arithmetic, comparisons and square roots are used (all
exactly rounded), so every machine draws the same bytes.
"""

import math

SUBROWS = 4


class Figure:
    """A region known by where a horizontal line crosses its outline.

    crossings(y) lists those places in any order; the inside lies between the
    first and second of them in sorted order, the third and fourth, and so on.
    """

    def __init__(self, top, bottom, crossings):
        self.top, self.bottom, self.crossings = top, bottom, crossings


def polygon(corners):
    edges = list(zip(corners, corners[1:] + corners[:1]))

    def crossings(y):
        return [ax + (y - ay) * (bx - ax) / (by - ay) for (ax, ay), (bx, by) in edges if (ay > y) != (by > y)]

    heights = [y for _, y in corners]
    return Figure(min(heights), max(heights), crossings)


def rectangle(left, top, right, bottom):
    return polygon([(left, top), (right, top), (right, bottom), (left, bottom)])


def ellipse(cx, cy, radius_x, radius_y):
    def crossings(y):
        t = (y - cy) / radius_y
        if t * t >= 1:
            return []
        half = radius_x * math.sqrt(1 - t * t)
        return [cx - half, cx + half]

    return Figure(cy - radius_y, cy + radius_y, crossings)


def disc(cx, cy, radius):
    return ellipse(cx, cy, radius, radius)


def rounded_rectangle(left, top, right, bottom, radius):
    def crossings(y):
        if not top < y < bottom:
            return []
        dy = max(top + radius - y, 0, y - (bottom - radius))
        inset = radius - math.sqrt(max(radius * radius - dy * dy, 0))
        return [left + inset, right - inset]

    return Figure(top, bottom, crossings)


def stroke(x0, y0, x1, y1, width):
    """A straight band of a width along the segment from (x0, y0) to (x1, y1), with square-cut ends."""
    length = math.sqrt((x1 - x0) ** 2 + (y1 - y0) ** 2)
    nx, ny = (y0 - y1) / length * width / 2, (x1 - x0) / length * width / 2
    return polygon([(x0 + nx, y0 + ny), (x1 + nx, y1 + ny), (x1 - nx, y1 - ny), (x0 - nx, y0 - ny)])


def holed(outer, *holes):
    """A figure with other figures inside it cut away (a ring, a frame)."""
    parts = (outer,) + holes
    return Figure(outer.top, outer.bottom, lambda y: [x for part in parts for x in part.crossings(y)])


class Picture:
    def __init__(self, width, height, ground):
        self.width, self.height = width, height
        self.rows = [[tuple(float(c) for c in ground)] * width for _ in range(height)]

    def fill(self, figure, colour, opacity=1.0):
        """Paints a figure over what is drawn, smoothed along its edges; opacity below 1 lets it show through."""
        for py in range(max(0, math.floor(figure.top)), min(self.height, math.ceil(figure.bottom))):
            cover = {}
            for sub in range(SUBROWS):
                places = sorted(figure.crossings(py + (sub + 0.5) / SUBROWS))
                for a, b in zip(places[::2], places[1::2]):
                    a, b = max(a, 0), min(b, self.width)
                    for px in range(math.floor(a), math.ceil(b)):
                        cover[px] = cover.get(px, 0) + (min(b, px + 1) - max(a, px)) / SUBROWS
            row = self.rows[py]
            for px, part in cover.items():
                weight = min(part, 1) * opacity
                row[px] = tuple(old + (new - old) * weight for old, new in zip(row[px], colour))
        return self

    def vertical_gradient(self, left, top, right, bottom, top_colour, bottom_colour):
        """Fills a rectangle on whole pixels, blending from one colour at its top row to another at its bottom."""
        for y in range(top, bottom):
            t = (y - top) / max(bottom - top - 1, 1)
            colour = tuple(a + (b - a) * t for a, b in zip(top_colour, bottom_colour))
            self.fill(rectangle(left, y, right, y + 1), colour)
        return self

    @property
    def pixels(self):
        """The rows of (r, g, b) in whole numbers."""
        return [[tuple(int(c + 0.5) for c in colour) for colour in row] for row in self.rows]
