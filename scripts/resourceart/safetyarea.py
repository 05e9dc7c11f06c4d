"""The pictures of the safety-area explanation.

A print kiosk cuts a little off every edge of a picture. The safety area is
the part it keeps: 83 % of the short side and 95 % of the long side, centred,
worked out as the program's preview does. The pictures shade what is cut off
and mark the safety area with the preview's lines (the top one lime green).
"""

from . import pixelfont, scenes
from .picture import Picture, disc, holed, polygon, rectangle, rounded_rectangle, stroke

PAPER = (255, 255, 255)
DIALOG = (240, 240, 240)
FRAME = (72, 76, 88)
LIME = (0, 255, 0)
SHADOW = (128, 128, 128)
STAMP = (255, 150, 28)
STRIKE = (226, 28, 28)
GOOD = (40, 170, 60)
CUT_SHADE = 0.55


def safe_rectangle(left, top, width, height):
    """(left, top, right, bottom) of the safety area of a picture placed at (left, top)."""
    short_part, long_part = 83, 95
    if width > height:
        safe_width, safe_height = width * long_part // 100, height * short_part // 100
    else:
        safe_width, safe_height = width * short_part // 100, height * long_part // 100
    safe_left, safe_top = left + (width - safe_width) // 2, top + (height - safe_height) // 2
    return safe_left, safe_top, safe_left + safe_width, safe_top + safe_height


def mark_safety_area(picture, left, top, width, height, line=2):
    """Shades the edges that a print loses and draws the safety area's lines over the picture."""
    safe_left, safe_top, safe_right, safe_bottom = safe_rectangle(left, top, width, height)
    outside = holed(rectangle(left, top, left + width, top + height),
                    rectangle(safe_left, safe_top, safe_right, safe_bottom))
    picture.fill(outside, (0, 0, 0), CUT_SHADE)
    # Left, bottom and right: a sunken line, dark then light; the top one is lime green.
    for x in (safe_left, safe_right):
        picture.fill(rectangle(x, safe_top, x + line, safe_bottom + line), SHADOW)
        picture.fill(rectangle(x + line / 2, safe_top, x + line, safe_bottom + line), PAPER)
    picture.fill(rectangle(safe_left, safe_bottom, safe_right + line, safe_bottom + line / 2), SHADOW)
    picture.fill(rectangle(safe_left, safe_bottom + line / 2, safe_right + line, safe_bottom + line), PAPER)
    picture.fill(rectangle(safe_left, safe_top, safe_right + line, safe_top + line), LIME)
    return safe_left, safe_top, safe_right, safe_bottom


def photo_frame(picture, left, top, width, height):
    picture.fill(holed(rectangle(left, top, left + width, top + height),
                       rectangle(left + 1, top + 1, left + width - 1, top + height - 1)), FRAME)


def date_stamp(picture, left, top, text, scale):
    """A date as a camera prints it: orange figures with a dark shadow."""
    pixelfont.write(picture, left + scale / 2, top + scale / 2, text, (60, 40, 20), scale)
    return pixelfont.write(picture, left, top, text, STAMP, scale)


def portrait():
    """An upright photo with its cut edges shaded and its safety area marked."""
    picture = Picture(201, 329, PAPER)
    scenes.lighthouse(picture, scenes.Box(0, 0, 201, 329))
    mark_safety_area(picture, 0, 0, 201, 329)
    photo_frame(picture, 0, 0, 201, 329)
    return picture


def landscape():
    """A wide photo with its safety area: a date stamp inside it kept, one in the cut edge crossed out."""
    width, height = 305, 201
    picture = Picture(width, height, PAPER)
    scenes.lakeside(picture, scenes.Box(0, 0, width, height))
    text, scale = "2008:03:15", 2
    text_width, text_height = pixelfont.text_width(text, scale), pixelfont.CAPITAL_HEIGHT * scale
    safe_left, safe_top, safe_right, safe_bottom = safe_rectangle(0, 0, width, height)
    kept_left, kept_top = safe_right - 10 - text_width, safe_bottom - 8 - text_height
    lost_left, lost_top = safe_left + 6, safe_bottom + 3
    date_stamp(picture, kept_left, kept_top, text, scale)
    date_stamp(picture, lost_left, lost_top, text, scale)
    mark_safety_area(picture, 0, 0, width, height)
    # The lost stamp crossed out, the kept one ticked.
    for y0, y1 in ((lost_top - 2, lost_top + text_height + 1), (lost_top + text_height + 1, lost_top - 2)):
        picture.fill(stroke(lost_left - 4, y0, lost_left + text_width + 4, y1, 2.5), STRIKE)
    tick_x, tick_y = kept_left - 22, kept_top + 1
    picture.fill(stroke(tick_x, tick_y + 6, tick_x + 5, tick_y + 11, 3), GOOD)
    picture.fill(stroke(tick_x + 3.5, tick_y + 12, tick_x + 14, tick_y, 3), GOOD)
    photo_frame(picture, 0, 0, width, height)
    return picture


def kiosk():
    """A print kiosk handing out a print, and the print with its edges cut off along dashed lines."""
    picture = Picture(193, 57, DIALOG)
    # The kiosk: a cabinet with a screen, a card slot and the print coming out of its tray.
    picture.fill(rounded_rectangle(8, 2, 46, 56, 4), (70, 82, 104))
    picture.fill(rounded_rectangle(9, 3, 45, 55, 3), (112, 126, 150))
    picture.fill(rectangle(13, 7, 41, 27), (24, 28, 36))
    scenes.lakeside(picture, scenes.Box(14, 8, 26, 18))
    picture.fill(rectangle(31, 31, 41, 33), (30, 34, 44))
    picture.fill(rectangle(13, 40, 41, 43), (30, 34, 44))
    picture.fill(rectangle(16, 41, 38, 50), PAPER)
    picture.fill(rectangle(16, 50, 38, 51), (180, 184, 192))
    scenes.lakeside(picture, scenes.Box(18, 43, 18, 7))
    # An arrow to the print.
    picture.fill(stroke(54, 29, 68, 29, 4), (96, 104, 120))
    picture.fill(polygon([(67, 23), (75, 29), (67, 35)]), (96, 104, 120))
    # The print, with what the kiosk cuts off shaded and the cut drawn dashed.
    left, top, width, height = 84, 4, 74, 49
    picture.fill(rectangle(left + 2, top + 2, left + width + 2, top + height + 2), (0, 0, 0), 0.25)
    scenes.lakeside(picture, scenes.Box(left, top, width, height))
    safe_left, safe_top, safe_right, safe_bottom = safe_rectangle(left, top, width, height)
    picture.fill(holed(rectangle(left, top, left + width, top + height),
                       rectangle(safe_left, safe_top, safe_right, safe_bottom)), PAPER, 0.6)
    for x in range(safe_left, safe_right, 4):
        for y in (safe_top, safe_bottom - 1):
            picture.fill(rectangle(x, y, min(x + 2, safe_right), y + 1), (20, 20, 20))
    for y in range(safe_top, safe_bottom, 4):
        for x in (safe_left, safe_right - 1):
            picture.fill(rectangle(x, y, x + 1, min(y + 2, safe_bottom)), (20, 20, 20))
    photo_frame(picture, left, top, width, height)
    scissors(picture, safe_right + 9, safe_bottom - 1)
    return picture


def scissors(picture, x, y):
    """Open scissors whose blades point up and left, to the corner (x, y) of a cut."""
    steel, handle = (90, 96, 110), (214, 58, 50)
    picture.fill(stroke(x + 14, y + 1, x - 6, y - 4, 2), steel)
    picture.fill(stroke(x + 14, y - 3, x - 4, y + 3, 2), steel)
    for cx, cy in ((x + 17, y - 5), (x + 17, y + 4)):
        picture.fill(holed(disc(cx, cy, 3.6), disc(cx, cy, 1.8)), handle)


def checkbox():
    """A checked box with the words "Safety Area", ringed in red."""
    picture = Picture(89, 33, DIALOG)
    left, top = 7, 10
    # A sunken box: dark edges above and to the left, light ones below and to the right.
    picture.fill(rectangle(left, top, left + 13, top + 13), PAPER)
    picture.fill(rectangle(left, top, left + 12, top + 12), (212, 208, 200))
    picture.fill(rectangle(left, top, left + 12, top + 1), SHADOW)
    picture.fill(rectangle(left, top, left + 1, top + 12), SHADOW)
    picture.fill(rectangle(left + 1, top + 1, left + 11, top + 2), (64, 64, 64))
    picture.fill(rectangle(left + 1, top + 1, left + 2, top + 11), (64, 64, 64))
    picture.fill(rectangle(left + 2, top + 2, left + 11, top + 11), PAPER)
    mark = ["......#", ".....##", "#...###", "##.###.", "#####..", ".###...", "..#...."]
    for dy, row in enumerate(mark):
        for dx, ink in enumerate(row):
            if ink == "#":
                picture.fill(rectangle(left + 3 + dx, top + 3 + dy, left + 4 + dx, top + 4 + dy), (0, 0, 0))
    pixelfont.write(picture, left + 17, top + 3, "Safety Area", (0, 0, 0))
    picture.fill(holed(rounded_rectangle(1, 3, 88, 30, 6), rounded_rectangle(3, 5, 86, 28, 4)), STRIKE)
    return picture


# (resource name, file name, drawing)
PICTURES = [
    ("SAFETY_PORTRAIT", "safety-portrait", portrait),
    ("SAFETY_LANDSCAPE", "safety-landscape", landscape),
    ("SAFETY_KIOSK", "safety-kiosk", kiosk),
    ("SAFETY_CHECKBOX", "safety-checkbox", checkbox),
]
