"""Two drawn photographs, a lighthouse on a cliff (for upright pictures) and a house by a lake (for wide ones).

Each scene fills a box (left, top, width, height) of a picture. Its figures are
laid out on the unit square of the box, so one scene serves any size.
"""

from .picture import disc, ellipse, polygon, rectangle, rounded_rectangle, stroke

SKY_TOP = (64, 128, 210)
SKY_LOW = (196, 224, 246)
SUN = (255, 222, 96)
CLOUD = (255, 255, 255)


class Box:
    def __init__(self, left, top, width, height):
        self.left, self.top, self.width, self.height = left, top, width, height

    def x(self, u):
        return self.left + u * self.width

    def y(self, v):
        return self.top + v * self.height

    def points(self, uvs):
        return [(self.x(u), self.y(v)) for u, v in uvs]

    def rect(self, u0, v0, u1, v1):
        return rectangle(self.x(u0), self.y(v0), self.x(u1), self.y(v1))


def band(picture, box, v0, v1, top_colour, bottom_colour):
    """A horizontal band of the box from v0 to v1, shaded from top to bottom."""
    picture.vertical_gradient(
        round(box.x(0)), round(box.y(v0)), round(box.x(1)), round(box.y(v1)), top_colour, bottom_colour
    )


def cloud(picture, box, u, v, size):
    """Three overlapping puffs; size is the cloud's width as a part of the box's width."""
    r = size * box.width / 4
    for du, dv, scale in ((0, 0, 1), (0.9, -0.5, 1.25), (1.9, 0, 0.95)):
        picture.fill(disc(box.x(u) + du * r, box.y(v) + dv * r, r * scale), CLOUD, 0.92)


def sun(picture, box, u, v, size):
    radius = size * box.width
    picture.fill(disc(box.x(u), box.y(v), radius * 1.6), SUN, 0.25)
    picture.fill(disc(box.x(u), box.y(v), radius), SUN)


def lighthouse(picture, box):
    band(picture, box, 0, 0.6, SKY_TOP, SKY_LOW)
    sun(picture, box, 0.8, 0.12, 0.07)
    cloud(picture, box, 0.08, 0.2, 0.3)
    cloud(picture, box, 0.6, 0.38, 0.22)
    band(picture, box, 0.6, 1, (58, 128, 186), (22, 72, 126))
    for u, v, length in ((0.62, 0.66, 0.16), (0.8, 0.74, 0.12), (0.66, 0.86, 0.2), (0.84, 0.94, 0.1)):
        picture.fill(stroke(box.x(u), box.y(v), box.x(u + length), box.y(v), 1.2), (230, 244, 255), 0.6)
    # The cliff, with grass along its top.
    picture.fill(polygon(box.points([(0, 0.66), (0.18, 0.64), (0.5, 0.66), (0.62, 0.72), (0.7, 0.86),
                                     (0.76, 1), (0, 1)])), (118, 104, 92))
    picture.fill(polygon(box.points([(0, 0.66), (0.18, 0.64), (0.5, 0.66), (0.6, 0.7), (0.4, 0.7),
                                     (0.2, 0.69), (0, 0.7)])), (92, 158, 72))
    for u, v, size in ((0.55, 0.8, 0.05), (0.3, 0.86, 0.07), (0.62, 0.93, 0.05)):
        picture.fill(ellipse(box.x(u), box.y(v), size * box.width, size * box.width * 0.5), (96, 84, 74))
    # The tower: white with red bands, narrowing upwards.
    def side(v, sign):
        return box.x(0.38 + sign * (0.07 + 0.08 * (v - 0.26) / 0.41))

    def section(v0, v1):
        return polygon([(side(v0, -1), box.y(v0)), (side(v0, 1), box.y(v0)), (side(v1, 1), box.y(v1)),
                        (side(v1, -1), box.y(v1))])

    picture.fill(section(0.26, 0.67), (246, 244, 238))
    for v0 in (0.32, 0.45, 0.58):
        picture.fill(section(v0, v0 + 0.06), (206, 44, 40))
    picture.fill(rounded_rectangle(box.x(0.35), box.y(0.61), box.x(0.41), box.y(0.67), 0.03 * box.width),
                 (70, 60, 56))
    # The lantern, its gallery, its roof and its beams.
    for direction in (-1, 1):
        tip = 0.38 + direction * 0.6
        picture.fill(polygon(box.points([(0.38, 0.2), (tip, 0.15), (tip, 0.25)])), (255, 246, 170), 0.35)
    picture.fill(box.rect(0.3, 0.25, 0.46, 0.27), (52, 52, 60))
    picture.fill(box.rect(0.33, 0.185, 0.43, 0.25), (255, 232, 120))
    for u in (0.33, 0.38, 0.425):
        picture.fill(box.rect(u, 0.185, u + 0.01, 0.25), (52, 52, 60))
    picture.fill(polygon(box.points([(0.31, 0.19), (0.38, 0.14), (0.45, 0.19)])), (186, 36, 34))
    # Two gulls.
    for u, v in ((0.16, 0.42), (0.24, 0.38)):
        size = 0.035
        picture.fill(stroke(box.x(u - size), box.y(v - size / 2), box.x(u), box.y(v), 1.3), (40, 44, 56))
        picture.fill(stroke(box.x(u), box.y(v), box.x(u + size), box.y(v - size / 2), 1.3), (40, 44, 56))


def lakeside(picture, box):
    band(picture, box, 0, 0.55, SKY_TOP, SKY_LOW)
    sun(picture, box, 0.16, 0.18, 0.05)
    cloud(picture, box, 0.55, 0.14, 0.16)
    cloud(picture, box, 0.3, 0.3, 0.1)
    # Mountains with snow on their tops, then green hills.
    for peak_u, peak_v, half in ((0.34, 0.22, 0.24), (0.7, 0.16, 0.3)):
        picture.fill(polygon(box.points([(peak_u - half, 0.56), (peak_u, peak_v), (peak_u + half, 0.56)])),
                     (120, 132, 158))
        snow = (0.56 - peak_v) * 0.28
        picture.fill(polygon(box.points([(peak_u - half * snow / (0.56 - peak_v), peak_v + snow), (peak_u, peak_v),
                                         (peak_u + half * snow / (0.56 - peak_v), peak_v + snow)])), (246, 248, 252))
    picture.fill(polygon(box.points([(0, 0.56), (0, 0.44), (0.2, 0.4), (0.42, 0.5), (0.62, 0.44), (0.85, 0.48),
                                     (1, 0.42), (1, 0.56)])), (86, 150, 78))
    # The lake with the light on it, and the near shore.
    band(picture, box, 0.56, 0.78, (96, 160, 214), (52, 112, 176))
    for u, v, length in ((0.1, 0.62, 0.14), (0.4, 0.66, 0.1), (0.62, 0.61, 0.16), (0.24, 0.72, 0.12)):
        picture.fill(stroke(box.x(u), box.y(v), box.x(u + length), box.y(v), 1.2), (228, 242, 255), 0.6)
    picture.fill(polygon(box.points([(0, 0.8), (0.3, 0.76), (0.6, 0.79), (1, 0.74), (1, 1), (0, 1)])),
                 (104, 170, 80))
    # A house by the water.
    picture.fill(box.rect(0.56, 0.56, 0.72, 0.76), (236, 222, 190))
    picture.fill(polygon(box.points([(0.54, 0.57), (0.64, 0.44), (0.74, 0.57)])), (184, 58, 44))
    picture.fill(box.rect(0.62, 0.65, 0.66, 0.76), (120, 76, 48))
    picture.fill(box.rect(0.58, 0.6, 0.61, 0.65), (110, 170, 220))
    picture.fill(box.rect(0.67, 0.6, 0.7, 0.65), (110, 170, 220))
    # A tree in front.
    picture.fill(box.rect(0.865, 0.56, 0.885, 0.8), (110, 74, 44))
    for du, dv, size in ((0, 0.44, 0.06), (-0.03, 0.52, 0.05), (0.03, 0.52, 0.05)):
        picture.fill(disc(box.x(0.875 + du), box.y(dv), size * box.width), (52, 124, 58))
