"""The main window's tool-bar glyphs: eight 16 x 16 pictures side by side in one strip.

The tool bar's image list cuts the strip into 16-pixel pictures in this order
and masks out the fuchsia ground (see glyphs.py).
"""

from .areas import polygon_area, rectangle_area, rectangle_edge
from .glyphs import QUESTION_MARK, SIZE, GlyphCanvas, landscape_photo, lettered_disc

PLUS = [
    "...###",
    "...###",
    "...###",
    "#########",
    "#########",
    "#########",
    "...###",
    "...###",
    "...###",
]
CROSS = [
    "##...##",
    "###.###",
    ".#####",
    "..###",
    ".#####",
    "###.###",
    "##...##",
]
INFO = [
    ".##.",
    ".##.",
    "....",
    "###.",
    ".##.",
    ".##.",
    ".##.",
    ".##.",
    "####",
]


def badged_photo(sign, fill, edge):
    """A photo with a sign at its lower right, edged so that it stands out from the photo."""
    corner = SIZE - 1 - max(len(row) for row in sign)
    shape = [(corner + dx, corner + dy) for dy, row in enumerate(sign) for dx, char in enumerate(row) if char == "#"]
    halo = [(x + dx, y + dy) for x, y in shape for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))]
    return landscape_photo(GlyphCanvas()).paint(halo, edge).paint(shape, fill)


def add_photos():
    """A photo with a green plus."""
    return badged_photo(PLUS, (70, 200, 80), (20, 90, 30))


def remove_photos():
    """A photo with a red cross."""
    return badged_photo(CROSS, (235, 50, 40), (120, 16, 16))


def four_tiles(fill, edge):
    """Four thumbnails inside a dotted selection frame."""
    canvas = GlyphCanvas()
    canvas.paint([(x, y) for x, y in rectangle_edge(0, 0, 15, 15) if (x + y) % 2 == 0], (40, 40, 48))
    for left in (2, 9):
        for top in (2, 9):
            canvas.outlined(rectangle_area(left, top, left + 4, top + 4), fill, edge)
    return canvas


def select_all():
    """Every thumbnail highlighted."""
    return four_tiles((90, 160, 240), (16, 64, 160))


def deselect():
    """No thumbnail highlighted."""
    return four_tiles((255, 255, 255), (128, 128, 136))


def clear_all():
    """A waste bin."""
    canvas = GlyphCanvas()
    canvas.outlined(polygon_area([(3, 5), (13, 5), (12, 15), (4, 15)], SIZE), (176, 182, 192), (56, 60, 72))
    for x in (6, 8, 10):
        canvas.paint([(x, y) for y in range(7, 13)], (100, 106, 120))
    canvas.outlined(rectangle_area(2, 3, 13, 4), (200, 206, 214), (56, 60, 72))
    return canvas.outlined(rectangle_area(6, 1, 9, 3), (200, 206, 214), (56, 60, 72))


def help_book():
    """A blue book with a question mark on its cover."""
    canvas = GlyphCanvas()
    canvas.outlined(rectangle_area(3, 1, 14, 15), (250, 250, 244), (56, 60, 72))
    canvas.outlined(rectangle_area(2, 0, 12, 14), (40, 110, 210), (16, 56, 128))
    canvas.paint([(3, y) for y in range(1, 14)], (110, 160, 235))
    return canvas.art(5, 3, QUESTION_MARK, {"#": (255, 255, 255)})


def about():
    """A white i in a blue disc."""
    return lettered_disc(INFO)


def date_stamp():
    """A calendar page with one day stamped."""
    edge = (64, 68, 80)
    canvas = GlyphCanvas().outlined(rectangle_area(1, 2, 14, 15), (252, 252, 248), edge)
    canvas.paint(rectangle_area(2, 3, 13, 5), (214, 58, 50))
    for x in (4, 11):
        canvas.paint(rectangle_area(x, 1, x, 3), edge)
    for left, top in [(left, top) for top in (7, 10, 13) for left in (3, 6, 9, 12)][:-1]:
        canvas.paint(rectangle_area(left, top, left + 1, top + 1), (190, 196, 208))
    return canvas.outlined(rectangle_area(11, 12, 13, 14), (60, 130, 230), (20, 60, 150))


GLYPHS = [add_photos, remove_photos, select_all, deselect, clear_all, help_book, about, date_stamp]


def strip():
    return GlyphCanvas.side_by_side([draw() for draw in GLYPHS])


# (resource name, file name, drawing)
BITMAPS = [("TOOLBAR", "toolbar", strip)]
