"""The 16 x 16 glyphs of the open dialog's speed buttons.

A speed button takes the colour of a glyph's bottom-left pixel as transparent,
so every glyph is drawn on a fuchsia ground that no figure uses, and figures
keep hard edges (a blend with the ground would leave fuchsia fringes).
"""

from .areas import capsule_area, disc_area, edge_of, polygon_area, rectangle_area, ring_area

SIZE = 16
GROUND = (255, 0, 255)


class GlyphCanvas:
    def __init__(self):
        self.pixels = [[GROUND] * SIZE for _ in range(SIZE)]

    def paint(self, area, colour):
        for x, y in area:
            if 0 <= x < SIZE and 0 <= y < SIZE:
                self.pixels[y][x] = colour
        return self

    def outlined(self, area, fill, edge):
        return self.paint(area, fill).paint(edge_of(area), edge)


def play():
    """A green triangle pointing right, lit along its left side."""
    triangle = polygon_area([(4, 1.5), (4, 14.5), (13, 8)], SIZE)
    canvas = GlyphCanvas().outlined(triangle, (46, 160, 67), (20, 82, 32))
    edge = set(edge_of(triangle))
    return canvas.paint([(x, y) for x, y in triangle if x == 5 and (x, y) not in edge], (130, 214, 140))


def preview():
    """A landscape picture under a magnifying glass."""
    canvas = GlyphCanvas()
    frame = rectangle_area(0, 1, 11, 11)
    canvas.outlined(frame, (150, 200, 240), (64, 64, 72))
    canvas.paint(disc_area(3.5, 4.5, 1.6, SIZE), (250, 204, 40))
    hills = polygon_area([(0, 11), (0, 8), (4, 5.5), (7, 8), (9, 6.5), (12, 9), (12, 11)], SIZE)
    canvas.paint([point for point in hills if point in set(frame) - set(edge_of(frame))], (70, 150, 60))
    canvas.paint(disc_area(9.5, 9.5, 3.2, SIZE), (230, 242, 250))
    canvas.paint(ring_area(9.5, 9.5, 3.2, 4.4, size=SIZE), (32, 32, 40))
    return canvas.paint(capsule_area(12.5, 12.5, 14.5, 14.5, 1.2, SIZE), (96, 60, 30))


# (resource name, file name, drawing)
GLYPHS = [
    ("IDB_PREVIEW", "preview", preview),
    ("IDB_PLAY", "play", play),
]
