"""The cursors that the image views load by name, drawn on 32 x 32 two-colour canvases.

Each entry of CURSORS names the resource, the file it is written to, the hot
spot and the drawing. Figures centred on the hot spot use pixel 15 as centre.
"""

from .areas import (
    capsule_area,
    disc_area,
    edge_of,
    ellipse_area,
    line_points,
    polygon_area,
    rectangle_area,
    rectangle_edge,
    ring_area,
)
from .monocanvas import WHITE, MonoCanvas

CENTRE = 15

# Art: '#' black, '.' white, blank clear.
POINTER = [
    "#",
    "##",
    "#.#",
    "#..#",
    "#...#",
    "#....#",
    "#.....#",
    "#......#",
    "#.......#",
    "#........#",
    "#.....#####",
    "#..#..#",
    "#.# #..#",
    "##  #..#",
    "#    #..#",
    "     #..#",
    "      ##",
]

HAND = [
    "        ##",
    "       #..###",
    "     ###..#..#",
    "    #..#..#..###",
    "    #..#..#..#..#",
    "    #..#..#..#..#",
    "    #..#..#..#..#",
    "    #..#..#..#..#",
    " ## #..#..#..#..#",
    "#..##..#..#..#..#",
    "#...............#",
    "#...............#",
    " #..............#",
    "  #.............#",
    "   #............#",
    "    #...........#",
    "    #..........#",
    "     #.........#",
    "     #........#",
    "      #.......#",
    "      #########",
]


def haloed(*figures):
    """Black figures (lists of pixels) with a white halo."""
    canvas = MonoCanvas()
    for figure in figures:
        canvas.plot(figure)
    return canvas.halo()


def cross_arms(gap, reach, thickness=1):
    """The four arms of a cross around the centre, from gap to reach pixels out."""
    half = thickness // 2
    arms = []
    for distance in range(gap, reach + 1):
        for side in range(-half, half + 1):
            arms += [
                (CENTRE + distance, CENTRE + side),
                (CENTRE - distance, CENTRE + side),
                (CENTRE + side, CENTRE + distance),
                (CENTRE + side, CENTRE - distance),
            ]
    return arms


def arrow_head(tip_x, tip_y, dx, dy, length):
    """A filled arrowhead whose tip points along (dx, dy): isosceles along an axis, with its legs along the axes
    on a diagonal."""
    head = []
    for back in range(length + 1):
        if dx and dy:
            head += [(tip_x - dx * across, tip_y - dy * (back - across)) for across in range(back + 1)]
        elif dx:
            head += [(tip_x - dx * back, tip_y + across) for across in range(-back, back + 1)]
        else:
            head += [(tip_x + across, tip_y - dy * back) for across in range(-back, back + 1)]
    return head


def double_arrow(x0, y0, x1, y1, length=4):
    """A shaft from (x0, y0) to (x1, y1) with a head on each end."""
    dx, dy = (x1 > x0) - (x1 < x0), (y1 > y0) - (y1 < y0)
    return line_points(x0, y0, x1, y1) + arrow_head(x0, y0, -dx, -dy, length) + arrow_head(x1, y1, dx, dy, length)


def badge(sign):
    """A small plus or minus at the lower right, beside a cross."""
    marks = line_points(22, 25, 28, 25)
    if sign == "+":
        marks += line_points(25, 22, 25, 28)
    return marks


def boxed_badge(sign):
    """A plus or minus in a white box, beside the pointer."""
    canvas = MonoCanvas().outlined(rectangle_area(16, 16, 28, 28))
    canvas.line(19, 22, 25, 22)
    if sign == "+":
        canvas.line(22, 19, 22, 25)
    return canvas


def dashed(pixels):
    return [(x, y) for x, y in pixels if (x + y) % 4 < 2]


def with_pointer(badge_canvas):
    return MonoCanvas().art(0, 0, POINTER).overlay(badge_canvas)


# The crosses of selection and picking.


def plain_cross():
    return haloed(cross_arms(0, 10))


def reticle():
    return haloed(cross_arms(3, 11), ring_area(CENTRE, CENTRE, 5.5, 6.5), [(CENTRE, CENTRE)])


def open_cross(sign=None):
    return haloed(cross_arms(3, 10), [(CENTRE, CENTRE)], badge(sign) if sign else [])


def bold_cross(sign=None):
    return haloed(cross_arms(3, 10, thickness=3), [(CENTRE, CENTRE)], badge(sign) if sign else [])


# Zoom, scroll, drawing.


def magnifier(sign):
    """A magnifying glass with a plus or minus in the lens, whose centre is the hot spot."""
    lens = 12
    canvas = MonoCanvas()
    canvas.plot(disc_area(lens, lens, 6.5), WHITE)
    canvas.plot(ring_area(lens, lens, 6.5, 8.6))
    canvas.plot(capsule_area(18, 18, 26, 26, 2))
    canvas.line(lens - 3, lens, lens + 3, lens)
    if sign == "+":
        canvas.line(lens, lens - 3, lens, lens + 3)
    return canvas.halo()


def hand():
    return MonoCanvas().art(7, 6, HAND)


def pencil():
    # Along the diagonal from the tip at the lower left: a cone, a body and a ferrule.
    tip_x, tip_y = 2, 29
    body = polygon_area([(9.3, 26.3), (5.7, 22.7), (26.7, 1.7), (30.3, 5.3)])
    cone = polygon_area([(tip_x, tip_y), (5.7, 22.7), (9.3, 26.3)])
    canvas = MonoCanvas().outlined(body + cone)
    canvas.plot(polygon_area([(tip_x - 0.5, tip_y + 0.5), (3.8, 26.2), (5.8, 28.2)]))
    canvas.plot([point for point in line_points(20, 5, 25, 10) if point in body])
    return canvas


def eraser():
    block = polygon_area([(9.5, 28.5), (3.5, 22.5), (19.5, 6.5), (25.5, 12.5)])
    rubber = polygon_area([(9.5, 28.5), (3.5, 22.5), (8.5, 17.5), (14.5, 23.5)])
    return MonoCanvas().outlined(block).plot(rubber)


# Moving and resizing.


def move_all():
    return haloed(double_arrow(3, CENTRE, 27, CENTRE), double_arrow(CENTRE, 3, CENTRE, 27))


def move_horizontal():
    return haloed(double_arrow(3, CENTRE, 27, CENTRE))


def move_vertical():
    return haloed(double_arrow(CENTRE, 3, CENTRE, 27))


def move_falling_diagonal():
    return haloed(double_arrow(5, 5, 25, 25, length=6))


def move_rising_diagonal():
    return haloed(double_arrow(25, 5, 5, 25, length=6))


# Rotation: a quarter arc around the pivot with a head on each end. The drawn
# one is for the mouse below and right of the pivot; the others mirror it. The
# file names say where the mouse is from the pivot.


def rotation(mirror_x, mirror_y):
    arc = ring_area(2, 2, 17, 19.5, keep=lambda dx, dy: dx >= 4 and dy >= 4)
    ends = arrow_head(20, 1, 0, -1, 4) + arrow_head(1, 20, -1, 0, 4)
    return haloed(arc, ends).mirrored(mirror_x, mirror_y)


# Tools with the pointer.


def rectangle_tool():
    return with_pointer(haloed(dashed(rectangle_edge(15, 17, 29, 28))))


def ellipse_tool():
    return with_pointer(haloed(dashed(edge_of(ellipse_area(22, 22, 7, 5.5)))))


def polygon_tool():
    corners = [(16, 28), (19, 16), (29, 20), (26, 29)]
    sides = [point for a, b in zip(corners, corners[1:] + corners[:1]) for point in line_points(*a, *b)]
    return with_pointer(haloed(sides))


def line_tool():
    ends = rectangle_area(15, 27, 17, 29) + rectangle_area(27, 15, 29, 17)
    return with_pointer(haloed(line_points(16, 28, 28, 16), ends))


def lasso_tool():
    loop = edge_of(ellipse_area(22, 19, 7, 4.5))
    rope = line_points(17, 22, 19, 26) + line_points(19, 26, 17, 29)
    return with_pointer(haloed(loop, rope))


def add_pointer():
    return with_pointer(boxed_badge("+"))


def remove_pointer():
    return with_pointer(boxed_badge("-"))


def text_beam():
    beam = line_points(CENTRE, 6, CENTRE, 24)
    serifs = [(x, y) for y in (5, 25) for x in (12, 13, 14, 16, 17, 18)]
    return haloed(beam, serifs, line_points(13, CENTRE, 17, CENTRE))


def magic_wand():
    star = (
        line_points(18, 9, 26, 9)
        + line_points(22, 5, 22, 13)
        + line_points(20, 7, 24, 11)
        + line_points(24, 7, 20, 11)
    )
    canvas = haloed(star)
    return canvas.overlay(MonoCanvas().outlined(capsule_area(4, 27, 17, 14, 1.6)))


def eyedropper():
    canvas = haloed(line_points(2, 29, 8, 23))
    canvas.outlined(capsule_area(8, 23, 19, 12, 2.6))
    canvas.plot(disc_area(23, 8, 4.2))
    return canvas.plot(polygon_area([(18.5, 9.5), (21.5, 12.5), (20, 14), (17, 11)]))


def paint_bucket():
    canvas = MonoCanvas().outlined(polygon_area([(3.5, 15), (13, 5.5), (22.5, 15), (13, 24.5)]))
    canvas.line(7, 15, 19, 15)
    spill = capsule_area(23, 16, 26, 21, 1) + disc_area(26, 23, 2.5)
    return canvas.overlay(haloed(spill))


def crop():
    first = rectangle_area(7, 3, 8, 24) + rectangle_area(7, 23, 28, 24)
    second = rectangle_area(3, 7, 24, 8) + rectangle_area(23, 7, 24, 28)
    return haloed(first, second)


def forbidden():
    ring = ring_area(CENTRE, CENTRE, 8.5, 11)
    bar = capsule_area(9, 9, 21, 21, 1.6)
    return haloed(ring, bar)


# (resource name, file name, hot spot x, hot spot y, drawing)
CURSORS = [
    ("ZOOMMENO", "zoom-out", 12, 12, lambda: magnifier("-")),
    ("ZOOMPIU", "zoom-in", 12, 12, lambda: magnifier("+")),
    ("CROCE", "cross", CENTRE, CENTRE, plain_cross),
    ("GOMMA", "eraser", 7, 24, eraser),
    ("MANO", "hand", 16, 18, hand),
    ("PENNA", "pencil", 2, 29, pencil),
    ("CROCE1", "reticle", CENTRE, CENTRE, reticle),
    ("CROCE3", "open-cross", CENTRE, CENTRE, open_cross),
    ("MOVE2", "resize-falling-diagonal", CENTRE, CENTRE, move_falling_diagonal),
    ("MOVEY", "resize-vertical", CENTRE, CENTRE, move_vertical),
    ("MOVE1", "resize-rising-diagonal", CENTRE, CENTRE, move_rising_diagonal),
    ("MOVEX", "resize-horizontal", CENTRE, CENTRE, move_horizontal),
    ("MOVE", "move", CENTRE, CENTRE, move_all),
    ("CROCE3+", "open-cross-plus", CENTRE, CENTRE, lambda: open_cross("+")),
    ("CROCE3-", "open-cross-minus", CENTRE, CENTRE, lambda: open_cross("-")),
    ("CROCE2", "bold-cross", CENTRE, CENTRE, bold_cross),
    ("CROCE2+", "bold-cross-plus", CENTRE, CENTRE, lambda: bold_cross("+")),
    ("CROCE2-", "bold-cross-minus", CENTRE, CENTRE, lambda: bold_cross("-")),
    # The numbered names: further tool cursors of the views' table.
    ("1795", "rectangle-tool", 0, 0, rectangle_tool),
    ("1796", "ellipse-tool", 0, 0, ellipse_tool),
    ("1797", "polygon-tool", 0, 0, polygon_tool),
    ("1798", "line-tool", 0, 0, line_tool),
    ("1799", "text-beam", CENTRE, CENTRE, text_beam),
    ("1800", "magic-wand", 22, 9, magic_wand),
    ("1801", "lasso-tool", 0, 0, lasso_tool),
    ("1802", "eyedropper", 2, 29, eyedropper),
    ("1803", "paint-bucket", 26, 25, paint_bucket),
    ("1805", "add-pointer", 0, 0, add_pointer),
    ("1806", "remove-pointer", 0, 0, remove_pointer),
    ("1807", "crop", 8, 8, crop),
    ("1808", "forbidden", CENTRE, CENTRE, forbidden),
    ("ROT1", "rotate-below-left", 31 - CENTRE, CENTRE, lambda: rotation(True, False)),
    ("ROT2", "rotate-above-right", CENTRE, 31 - CENTRE, lambda: rotation(False, True)),
    ("ROT3", "rotate-below-right", CENTRE, CENTRE, lambda: rotation(False, False)),
    ("ROT4", "rotate-above-left", 31 - CENTRE, 31 - CENTRE, lambda: rotation(True, True)),
]
