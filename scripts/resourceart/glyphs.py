"""The 16 x 16 glyphs of buttons, and the canvas that the tool bar's glyphs are drawn on.

A button takes the colour of a glyph's bottom-left pixel as transparent, and an
image list is given the same colour as its mask, so every glyph is drawn on a
fuchsia ground that no figure uses, and figures keep hard edges (a blend with
the ground would leave fuchsia fringes).
"""

from .areas import capsule_area, disc_area, edge_of, polygon_area, rectangle_area, ring_area

SIZE = 16
GROUND = (255, 0, 255)


class GlyphCanvas:
    def __init__(self, width=SIZE, ground=GROUND):
        self.width = width
        self.pixels = [[ground] * width for _ in range(SIZE)]

    def paint(self, area, colour):
        for x, y in area:
            if 0 <= x < self.width and 0 <= y < SIZE:
                self.pixels[y][x] = colour
        return self

    def outlined(self, area, fill, edge):
        return self.paint(area, fill).paint(edge_of(area), edge)

    def art(self, left, top, rows, palette):
        """Copies pixel art whose characters palette maps to colours; other characters leave the pixel as it is."""
        for dy, row in enumerate(rows):
            for dx, char in enumerate(row):
                if char in palette:
                    self.paint([(left + dx, top + dy)], palette[char])
        return self

    @staticmethod
    def side_by_side(canvases):
        """One canvas holding the given ones from left to right (a strip that an image list cuts up again)."""
        strip = GlyphCanvas(sum(canvas.width for canvas in canvases))
        strip.pixels = [sum((canvas.pixels[y] for canvas in canvases), []) for y in range(SIZE)]
        return strip


def play():
    """A green triangle pointing right, lit along its left side."""
    triangle = polygon_area([(4, 1.5), (4, 14.5), (13, 8)], SIZE)
    canvas = GlyphCanvas().outlined(triangle, (46, 160, 67), (20, 82, 32))
    edge = set(edge_of(triangle))
    return canvas.paint([(x, y) for x, y in triangle if x == 5 and (x, y) not in edge], (130, 214, 140))


def landscape_photo(canvas):
    """A small landscape picture, a sun over green hills, in the glyph's top-left 12 x 11 pixels."""
    frame = rectangle_area(0, 1, 11, 11)
    canvas.outlined(frame, (150, 200, 240), (64, 64, 72))
    canvas.paint(disc_area(3.5, 4.5, 1.6, SIZE), (250, 204, 40))
    hills = polygon_area([(0, 11), (0, 8), (4, 5.5), (7, 8), (9, 6.5), (12, 9), (12, 11)], SIZE)
    return canvas.paint([point for point in hills if point in set(frame) - set(edge_of(frame))], (70, 150, 60))


def preview():
    """A landscape picture under a magnifying glass."""
    canvas = landscape_photo(GlyphCanvas())
    canvas.paint(disc_area(9.5, 9.5, 3.2, SIZE), (230, 242, 250))
    canvas.paint(ring_area(9.5, 9.5, 3.2, 4.4, size=SIZE), (32, 32, 40))
    return canvas.paint(capsule_area(12.5, 12.5, 14.5, 14.5, 1.2, SIZE), (96, 60, 30))


QUESTION_MARK = [
    ".####.",
    "##..##",
    "##..##",
    "...##.",
    "..##..",
    "..##..",
    "......",
    "..##..",
    "..##..",
]


def lettered_disc(rows):
    """A blue disc with a white sign drawn in pixel art ('#'), centred."""
    canvas = GlyphCanvas().outlined(disc_area(7.5, 7.5, 7.3, SIZE), (40, 110, 210), (16, 56, 128))
    width = max(len(row) for row in rows)
    return canvas.art((SIZE - width) // 2, (SIZE - len(rows) + 1) // 2, rows, {"#": (255, 255, 255)})


def whats_this():
    """A white question mark in a blue disc."""
    return lettered_disc(QUESTION_MARK)


def ok_check():
    """A green check mark."""
    mark = capsule_area(2.5, 8.5, 6, 12, 1.7, SIZE) + capsule_area(6, 12, 13.5, 3.5, 1.7, SIZE)
    return GlyphCanvas().outlined(sorted(set(mark)), (52, 178, 72), (22, 96, 36))


MDI_GLYPHS = {
    "minimize": [
        "########",
        "########",
    ],
    "restore": [
        "...#######",
        "...#######",
        "...#.....#",
        "#######..#",
        "#######..#",
        "#.....#..#",
        "#.....####",
        "#.....#...",
        "#.....#...",
        "#######...",
    ],
    "close": [
        "##....##",
        ".##..##.",
        "..####..",
        "...##...",
        "..####..",
        ".##..##.",
        "##....##",
    ],
}


def mdi_buttons():
    """Minimize, restore and close of a maximized MDI child, dark signs side by side, centred in their glyphs."""
    glyphs = []
    for name in ("minimize", "restore", "close"):
        rows = MDI_GLYPHS[name]
        # The minimize bar lies low, where the platform's does.
        top = 10 if name == "minimize" else (SIZE - len(rows)) // 2
        glyphs.append(GlyphCanvas().art((SIZE - len(rows[0])) // 2, top, rows, {"#": (24, 24, 32)}))
    return GlyphCanvas.side_by_side(glyphs)


MENU_CHECK_MARK = [
    "......#",
    ".....##",
    "#...###",
    "##.###.",
    "#####..",
    ".###...",
    "..#....",
]


def menu_checked():
    """The black check mark of a checked menu item, on white: the skin's image list takes white as transparent."""
    rows = MENU_CHECK_MARK
    canvas = GlyphCanvas(ground=(255, 255, 255))
    return canvas.art((SIZE - len(rows[0])) // 2, (SIZE - len(rows)) // 2, rows, {"#": (0, 0, 0)})


# (resource name, file name, drawing)
GLYPHS = [
    ("IDB_PREVIEW", "preview", preview),
    ("IDB_PLAY", "play", play),
    ("WHATSTHIS", "whats-this", whats_this),
    ("OKCHECK", "ok-check", ok_check),
    ("ZIZIZAR_MDI_CONTROLER", "mdi-buttons", mdi_buttons),
    ("ZIZIZAR_MENU_CHECKED", "menu-checked", menu_checked),
]
