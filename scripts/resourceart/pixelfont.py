"""A small pixel font with the characters that the pictures write.

Capitals and digits stand 7 pixels tall on the base line, small letters 5, and
descenders reach 2 below it. Letters are as wide as their drawing, with one
pixel between them.
"""

from .picture import rectangle

CAPITAL_HEIGHT = 7
SPACING = 1

# '#' is ink; every drawing starts at the top of a capital.
CHARACTERS = {
    " ": ["..."],
    ":": [".", ".", "#", ".", ".", "#"],
    "0": [".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."],
    "1": ["..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."],
    "2": [".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"],
    "3": [".###.", "#...#", "....#", "..##.", "....#", "#...#", ".###."],
    "5": ["#####", "#....", "####.", "....#", "....#", "#...#", ".###."],
    "8": [".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."],
    "A": ["..#..", ".#.#.", "#...#", "#...#", "#####", "#...#", "#...#"],
    "S": [".###.", "#...#", "#....", ".###.", "....#", "#...#", ".###."],
    "a": ["....", "....", ".###.", "....#", ".####", "#...#", ".####"],
    "e": ["....", "....", ".###.", "#...#", "#####", "#....", ".###."],
    "f": ["..##", ".#..", "####", ".#..", ".#..", ".#..", ".#.."],
    "r": ["....", "....", "#.##", "##..", "#...", "#...", "#..."],
    "t": [".#..", ".#..", "####", ".#..", ".#..", ".#..", "..##"],
    "y": [".....", ".....", "#...#", "#...#", "#...#", "#..##", ".##.#", "....#", ".###."],
}


def character_width(character):
    return max(len(row) for row in CHARACTERS[character])


def text_width(text, scale=1):
    """The width of a text in pixels, without a space after its last letter."""
    return (sum(character_width(c) for c in text) + SPACING * (len(text) - 1)) * scale


def write(picture, left, top, text, colour, scale=1):
    """Writes a text on a picture with the top of its capitals at top; each font pixel is scale pixels a side."""
    for character in text:
        for dy, row in enumerate(CHARACTERS[character]):
            for dx, ink in enumerate(row):
                if ink == "#":
                    x, y = left + dx * scale, top + dy * scale
                    picture.fill(rectangle(x, y, x + scale, y + scale), colour)
        left += (character_width(character) + SPACING) * scale
    return picture
