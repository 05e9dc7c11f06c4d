"""Figures as lists of pixels, for drawing on square grids.

A pixel (x, y) belongs to a figure when the point (x, y) lies inside it, so
figures are given in pixel coordinates. Every figure is clipped to a grid of
`size` pixels a side (32, the size of a cursor, unless given).
"""

CURSOR_SIZE = 32


def _grid(size):
    return ((x, y) for y in range(size) for x in range(size))


def line_points(x0, y0, x1, y1):
    """The pixels of a straight line, both ends included (Bresenham)."""
    dx, dy = abs(x1 - x0), -abs(y1 - y0)
    sx, sy = (1 if x1 >= x0 else -1), (1 if y1 >= y0 else -1)
    error = dx + dy
    points = []
    while True:
        points.append((x0, y0))
        if (x0, y0) == (x1, y1):
            return points
        doubled = 2 * error
        if doubled >= dy:
            error += dy
            x0 += sx
        if doubled <= dx:
            error += dx
            y0 += sy


def edge_of(area):
    """The pixels of an area that touch the outside across a side."""
    inside = set(area)
    sides = ((1, 0), (-1, 0), (0, 1), (0, -1))
    return [(x, y) for x, y in area if any((x + dx, y + dy) not in inside for dx, dy in sides)]


def polygon_area(corners, size=CURSOR_SIZE):
    """The pixels inside a polygon (even-odd rule)."""
    area = []
    for x, y in _grid(size):
        inside = False
        for (ax, ay), (bx, by) in zip(corners, corners[1:] + corners[:1]):
            if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
                inside = not inside
        if inside:
            area.append((x, y))
    return area


def ellipse_area(cx, cy, radius_x, radius_y, size=CURSOR_SIZE):
    return [
        (x, y)
        for x, y in _grid(size)
        if ((x - cx) * radius_y) ** 2 + ((y - cy) * radius_x) ** 2 <= (radius_x * radius_y) ** 2
    ]


def disc_area(cx, cy, radius, size=CURSOR_SIZE):
    return ellipse_area(cx, cy, radius, radius, size)


def ring_area(cx, cy, inner, outer, keep=lambda dx, dy: True, size=CURSOR_SIZE):
    """The pixels between two radii around (cx, cy); keep(dx, dy) can limit it to a sector."""
    return [
        (x, y)
        for x, y in _grid(size)
        if inner * inner <= (x - cx) ** 2 + (y - cy) ** 2 <= outer * outer and keep(x - cx, y - cy)
    ]


def capsule_area(x0, y0, x1, y1, radius, size=CURSOR_SIZE):
    """The pixels within radius of the segment from (x0, y0) to (x1, y1): a thick line with round ends."""
    length2 = (x1 - x0) ** 2 + (y1 - y0) ** 2
    area = []
    for x, y in _grid(size):
        t = max(0, min(1, ((x - x0) * (x1 - x0) + (y - y0) * (y1 - y0)) / length2))
        if (x - x0 - t * (x1 - x0)) ** 2 + (y - y0 - t * (y1 - y0)) ** 2 <= radius * radius:
            area.append((x, y))
    return area


def rectangle_area(left, top, right, bottom):
    """The pixels from (left, top) to (right, bottom), both included."""
    return [(x, y) for y in range(top, bottom + 1) for x in range(left, right + 1)]


def rectangle_edge(left, top, right, bottom):
    return [(x, y) for x, y in rectangle_area(left, top, right, bottom) if x in (left, right) or y in (top, bottom)]
