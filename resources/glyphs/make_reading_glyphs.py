#!/usr/bin/env python3
"""Writes the glyphs of the main window's reading buttons, in the style of the dialog glyphs.

SEGNO and MUTA are yin-yang signs (red and blue, blue and red), SALVA a numbered calendar
page, STAMPA a printer. "Finito" wears the dialog glyph CB_YES. Each comes with its sharper
copies NAME@2x.xpm and NAME@3x.xpm, as the dialog glyphs do. Run it from this folder.
"""

import math

from make_glyphs import art, blank, write
from sharp import Shape, box, circle, polygon, stroke, write_all_scales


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


# The same pictures drawn as shapes, for the sharper copies (see sharp.py).


def sharp_yin_yang(left, right):
    c, r = 9.0, 8.2

    def drawing(w):
        inner = circle(c, c, r - w)
        upper = circle(c, c - r / 2, r / 2)
        lower = circle(c, c + r / 2, r / 2)
        left_side = (Shape(lambda x, y: x - c) | lower) - upper
        right_side = inner - left_side
        return [
            (circle(c, c, r), "k"),
            (inner & left_side, left),
            (right_side, right),
            (right_side & left_side.grow(w), "k"),
            (circle(c, c - r / 2, 1.25), left),
            (circle(c, c + r / 2, 1.25), right),
        ]

    return drawing


def sharp_salva(w):
    layers = []
    # The binder rings over the page's top edge.
    for x in (3.5, 6.5, 9.5, 12.5):
        layers.append((stroke([(x, 1.0), (x, 2.4)], 0.5), "k"))
    page = box(1.0, 2.0, 16.0, 17.0)
    layers += [(page, "k"), (page.grow(-w), "w")]
    for x in (3.5, 6.5, 9.5, 12.5):
        layers.append((circle(x, 2.0 + w / 2, 0.45), "w"))
    layers += [
        (box(1.0 + w, 2.0 + w, 16.0 - w, 5.0), "R"),
        (box(1.0, 5.0, 16.0, 5.0 + w), "k"),
        # The corner of the page turning.
        (polygon([(16.0 - w, 13.4), (16.0 - w, 17.0 - w), (12.4, 17.0 - w)]), "d"),
    ]
    half = w / 2
    one = [stroke([(4.4, 9.0), (6.6, 7.4), (6.6, 13.4)], half), stroke([(4.9, 13.4), (8.2, 13.4)], half)]
    hook = [(11.5 + 1.9 * math.cos(math.radians(a)), 9.3 + 1.9 * math.sin(math.radians(a)))
            for a in range(190, 391, 20)]
    two = [stroke(hook + [(10.2, 13.4), (13.9, 13.4)], half)]
    layers += [(digit, "k") for digit in one + two]
    return layers


def sharp_stampa(w):
    paper_in = box(5.0, 1.0, 13.0, 5.5)
    body = box(3.0, 6.0, 15.0, 12.0).grow(1.0)
    paper_out = box(5.0, 11.0, 14.0, 16.0)
    return [
        (paper_in, "k"),
        (paper_in.grow(-w), "w"),
        (box(7.0, 3.0, 11.0, 3.0 + w), "k"),
        (body, "k"),
        (body.grow(-w), "s"),
        (box(2.0 + w, 7.0, 13.0, 8.0), "w"),
        (circle(13.6, 7.5, 0.55), "G"),
        (box(2.0 + w, 9.0, 16.0 - w, 13.0 - w), "d"),
        (box(4.0, 10.0, 14.0, 11.2), "k"),
        (paper_out, "w"),
        (box(6.0, 12.4, 12.0, 12.4 + w), "k"),
        (box(6.0, 14.0, 13.0, 14.0 + w), "k"),
    ]


def main():
    s = "s"
    write("SEGNO", yin_yang("R", "B", s), s)
    write("MUTA", yin_yang("B", "R", s), s)
    write("SALVA", art(SALVA), s)
    write("STAMPA", art(STAMPA), s)

    write_all_scales("SEGNO", sharp_yin_yang("R", "B"), s)
    write_all_scales("MUTA", sharp_yin_yang("B", "R"), s)
    write_all_scales("SALVA", sharp_salva, s)
    write_all_scales("STAMPA", sharp_stampa, s)


if __name__ == "__main__":
    main()
