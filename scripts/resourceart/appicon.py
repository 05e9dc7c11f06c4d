"""The program's icon: a calendar page with a date stamped on it.

Figures are laid out on a unit square and painted one over the other; each
pixel is sampled on a 4 x 4 grid, so edges are smoothed into the alpha
channel. Only arithmetic and comparisons are used, so every machine draws the
same bytes.
"""

SAMPLES = 4
SIZES = (16, 32, 48)

BORDER = (84, 90, 104)
PAPER = (252, 252, 248)
HEADER = (214, 58, 50)
RING = (64, 68, 80)
DAY = (204, 210, 220)
STAMP = (36, 96, 196)


def rounded_rectangle(left, top, right, bottom, radius):
    def inside(x, y):
        if not (left <= x <= right and top <= y <= bottom):
            return False
        dx = max(left + radius - x, 0, x - (right - radius))
        dy = max(top + radius - y, 0, y - (bottom - radius))
        return dx * dx + dy * dy <= radius * radius

    return inside


def ring(cx, cy, inner, outer):
    def inside(x, y):
        distance2 = (x - cx) ** 2 + (y - cy) ** 2
        return inner * inner <= distance2 <= outer * outer

    return inside


def both(first, second):
    return lambda x, y: first(x, y) and second(x, y)


def layers(size):
    """(colour, figure) pairs from the bottom up for an icon of size pixels; one pixel is 1 / size."""
    pixel = 1 / size
    page = (0.06, 0.12, 0.94, 0.96)
    body = rounded_rectangle(page[0] + pixel, page[1] + pixel, page[2] - pixel, page[3] - pixel, 0.1)
    figures = [
        (BORDER, rounded_rectangle(*page, 0.1 + pixel)),
        (PAPER, body),
        (HEADER, both(body, lambda x, y: y < 0.36)),
    ]
    for centre in (0.3, 0.7):
        figures.append((RING, rounded_rectangle(centre - 0.05, 0.03, centre + 0.05, 0.24, 0.05)))
    # The days: fewer and larger when the icon is small.
    columns, rows = (3, 2) if size < 32 else (4, 3)
    left, top, right, bottom = 0.16, 0.45, 0.84, 0.88
    gap = max(pixel, 0.04)
    width, height = (right - left + gap) / columns, (bottom - top + gap) / rows
    for row in range(rows):
        for column in range(columns):
            x, y = left + column * width, top + row * height
            stamped = (row, column) == (rows - 1, columns - 1)
            figures.append((STAMP if stamped else DAY, rounded_rectangle(x, y, x + width - gap, y + height - gap, 0)))
    # The stamp's round mark around the last day.
    if size >= 32:
        figures.append((STAMP, ring(right - (width - gap) / 2, bottom - (height - gap) / 2, 0.12, 0.16)))
    return figures


def paint(size):
    """The rows of (r, g, b, a) of the icon at a size."""
    figures = layers(size)
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            colours = []
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    px = (x + (sx + 0.5) / SAMPLES) / size
                    py = (y + (sy + 0.5) / SAMPLES) / size
                    top = [colour for colour, inside in figures if inside(px, py)]
                    if top:
                        colours.append(top[-1])
            count, samples = len(colours), SAMPLES * SAMPLES
            if count == 0:
                row.append((0, 0, 0, 0))
                continue
            mean = tuple((2 * sum(colour[i] for colour in colours) + count) // (2 * count) for i in range(3))
            row.append(mean + ((2 * 255 * count + samples) // (2 * samples),))
        rows.append(row)
    return rows


def images():
    return [(size, paint(size)) for size in SIZES]
