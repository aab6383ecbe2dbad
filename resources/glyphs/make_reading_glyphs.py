#!/usr/bin/env python3
"""Writes the glyphs of the main window's reading buttons, in the style of the dialog glyphs.

SEGNO and MUTA are yin-yang signs (red and blue, blue and red), SALVA a numbered calendar
page, STAMPA a printer. "Finito" wears the dialog glyph CB_YES. Run it from this folder.
"""

import math

from make_glyphs import art, blank, write


def yin_yang(left, right, bg):
    img = blank(18, bg)
    c, r = 9.0, 8.2

    def inside(x, y):
        return math.hypot(x + 0.5 - c, y + 0.5 - c) <= r - 1.1

    def half(x, y):
        # The two halves meet in an S: the upper lobe belongs to the right half, the lower
        # lobe to the left one.
        px, py = x + 0.5, y + 0.5
        if math.hypot(px - c, py - (c - r / 2)) < r / 2:
            return right
        if math.hypot(px - c, py - (c + r / 2)) < r / 2:
            return left
        return left if px < c else right

    for y in range(18):
        for x in range(18):
            d = math.hypot(x + 0.5 - c, y + 0.5 - c)
            if d > r:
                continue
            if not inside(x, y):
                img[y][x] = "k"
                continue
            img[y][x] = half(x, y)
            # A dark line along the S keeps the sign readable in the etched copy.
            if img[y][x] == right and any(
                inside(x + dx, y + dy) and half(x + dx, y + dy) == left
                for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))
            ):
                img[y][x] = "k"
    # The seed of each half inside the other.
    for y in range(18):
        for x in range(18):
            px, py = x + 0.5, y + 0.5
            if math.hypot(px - c, py - (c - r / 2)) < 1.2:
                img[y][x] = left
            if math.hypot(px - c, py - (c + r / 2)) < 1.2:
                img[y][x] = right
    return img


SALVA = """
..................
...k..k..k..k.....
.kkwkkwkkwkkwkk...
.kRRRRRRRRRRRRRk..
.kRRRRRRRRRRRRRk..
.kkkkkkkkkkkkkkk..
.kwwwwwwwwwwwwwk..
.kwwwkkwwwkkkwwk..
.kwwkwkwwkwwwkwk..
.kwwwwkwwwwwwkwk..
.kwwwwkwwwwwkwwk..
.kwwwwkwwwwkwwwk..
.kwwwwkwwwkwwwwk..
.kwwwkkkwwkkkkwk..
.kwwwwwwwwwwwwdk..
.kwwwwwwwwwwwddk..
.kkkkkkkkkkkkkkk..
..................
"""

STAMPA = """
..................
.....kkkkkkkk.....
.....kwwwwwwk.....
.....kwkkkkwk.....
.....kwwwwwwk.....
...kkkkkkkkkkkk...
..kssssssssssssk..
..kwwwwwwwwwwGsk..
..kssssssssssssk..
..kddddddddddddk..
..kdkkkkkkkkkkdk..
..kdkwwwwwwwwkdk..
..kkkwkkkkkkwkkk..
.....wwwwwwwww....
.....wkkkkkkkw....
.....wwwwwwwww....
..................
..................
"""


def main():
    s = "s"
    write("SEGNO", yin_yang("R", "B", s), s)
    write("MUTA", yin_yang("B", "R", s), s)
    write("SALVA", art(SALVA), s)
    write("STAMPA", art(STAMPA), s)


if __name__ == "__main__":
    main()
