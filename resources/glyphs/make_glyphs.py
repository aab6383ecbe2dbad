#!/usr/bin/env python3
"""Writes the dialog button glyphs CB_OK ... CB_ALL as 16-colour XPM pictures.

Each glyph is two 18-pixel images side by side: the drawing and its etched grey copy for the
disabled state, on the background that serves as the transparent colour. The same pictures,
drawn again as shapes, go into CB_OK@2x.xpm and CB_OK@3x.xpm ... for screens of two and three
device pixels per pixel. Run it from this folder after changing a drawing; the XPM files are
what the program carries.
"""

import math

from sharp import (INK, PALETTE, arc, bar, box, circle, ellipse, outlined, polygon, shaded, stroke,
                   union, write_all_scales)


def art(text):
    rows = [line.strip() for line in text.strip().splitlines()]
    return [list(r) for r in rows]


def blank(h, bg):
    return [[bg] * 18 for _ in range(h)]


def outline(img, bg, fill_chars, ink="k"):
    """Surrounds every pixel of the given colours with ink where the background shows."""
    h = len(img)
    marks = []
    for y in range(h):
        for x in range(18):
            if img[y][x] != bg:
                continue
            for dy in (-1, 0, 1):
                for dx in (-1, 0, 1):
                    yy, xx = y + dy, x + dx
                    if 0 <= yy < h and 0 <= xx < 18 and img[yy][xx] in fill_chars:
                        marks.append((y, x))
    for y, x in marks:
        img[y][x] = ink
    return img


def no_sign(bg):
    img = blank(18, bg)
    cx = cy = 8.5
    for y in range(18):
        for x in range(18):
            d = math.hypot(x + 0.5 - cx - 0.5, y + 0.5 - cy - 0.5)
            bar = abs((x - y)) <= 1 and d < 5.5
            if 5.0 <= d <= 7.3 or bar:
                img[y][x] = "R"
    return outline(img, bg, "R")


def retry(bg):
    img = blank(18, bg)
    c = 8.5
    radius = 5.6

    def inside(px, py, tri):
        (x1, y1), (x2, y2), (x3, y3) = tri
        d1 = (px - x2) * (y1 - y2) - (x1 - x2) * (py - y2)
        d2 = (px - x3) * (y2 - y3) - (x2 - x3) * (py - y3)
        d3 = (px - x1) * (y3 - y1) - (x3 - x1) * (py - y1)
        neg = d1 < 0 or d2 < 0 or d3 < 0
        pos = d1 > 0 or d2 > 0 or d3 > 0
        return not (neg and pos)

    # Two arcs turning clockwise, each ending in an arrowhead (angles with y pointing down).
    arcs = [(200, 320), (20, 140)]
    heads = []
    for _, end in arcs:
        a = math.radians(end)
        ex, ey = c + radius * math.cos(a), c + radius * math.sin(a)
        tx, ty = -math.sin(a), math.cos(a)
        nx, ny = math.cos(a), math.sin(a)
        heads.append(((ex + 3.2 * nx, ey + 3.2 * ny), (ex - 3.2 * nx, ey - 3.2 * ny),
                      (ex + 4.0 * tx, ey + 4.0 * ty)))
    for y in range(18):
        for x in range(18):
            px, py = x + 0.5, y + 0.5
            d = math.hypot(px - c, py - c)
            a = math.degrees(math.atan2(py - c, px - c)) % 360
            on_arc = any(lo <= a <= hi for lo, hi in arcs) and abs(d - radius) <= 1.3
            if on_arc or any(inside(px, py, t) for t in heads):
                img[y][x] = "G"
    outline(img, bg, "G")
    return img


def door(bg):
    img = blank(18, bg)
    # The frame with the light of the open doorway.
    for y in range(1, 17):
        for x in range(7, 16):
            img[y][x] = "k" if y in (1, 16) or x in (7, 15) else "Y"
    # The leaf swung open towards the viewer, hinged on the frame's left post.
    for x in range(2, 8):
        top = 1 + (7 - x) // 2
        bottom = 16 + (7 - x) // 3
        for y in range(top, min(bottom, 17) + 1):
            edge = y in (top, min(bottom, 17)) or x == 2
            img[y][x] = "k" if edge else "r"
    img[9][4] = "Y"
    img[10][4] = "Y"
    return img


OK = """
..................
..................
..............kk..
.............kGGk.
............kGGgk.
...........kGGgk..
..........kGGgk...
..kk.....kGGgk....
.kGGk...kGGgk.....
.kgGGk.kGGgk......
..kgGGkGGgk.......
...kgGGGgk........
....kgGgk.........
.....kgk..........
......k...........
..................
..................
..................
"""

CANCEL = """
..................
..................
..kk.........kk...
.kRRk.......kRRk..
.kRRRk.....kRRRk..
..kRRRk...kRRRk...
...kRRRk.kRRRk....
....kRRRkRRRk.....
.....kRRRRRk......
.....kRRRRRk......
....kRRRkRRRk.....
...kRRRk.kRRRk....
..kRRRk...kRRRk...
.kRRRk.....kRRRk..
.kRRk.......kRRk..
..kk.........kk...
..................
..................
"""

HELP = """
..................
.....kkkkkkk......
....kYYYYYYYk.....
...kYYkkkkkYYk....
...kYYk...kYYk....
...kkkk...kYYk....
.........kYYk.....
........kYYk......
.......kYYk.......
.......kYYk.......
.......kkkk.......
..................
.......kkkk.......
.......kYYk.......
.......kYYk.......
.......kkkk.......
..................
..................
"""

YES = """
..................
.......kkkk.......
......kGGGgk......
......kGGggk......
......kGGggk......
......kGGggk......
.......kGgk.......
.......kGgk.......
.......kGgk.......
.......kGgk.......
........kk........
..................
.......kkkk.......
......kGGggk......
......kGGggk......
.......kkkk.......
..................
..................
"""

ABORT = """
..................
..................
..RRr........RRr..
..RRRr......RRRr..
...RRRr....RRRr...
....RRRr..RRRr....
.....RRRrRRRr.....
......RRRRRr......
.......RRRr.......
......RRRRRr......
.....RRRrRRRr.....
....RRRr..RRRr....
...RRRr....RRRr...
..RRRr......RRRr..
..RRr........RRr..
..................
..................
..................
"""

IGNORE = """
..................
.........kkk......
........kGGGk.....
........kGGGk.....
.........kkk......
.......kkGGk......
......kGGGGGkk....
.....kGkGGGkGGk...
....kGk.kGGk.kk...
.....k..kGGk......
.......kGGkGk.....
......kGGk.kGk....
.....kGGk...kGk...
....kGGk.....kGk..
...kkkk.......kkk.
..................
..................
..................
"""

ALL = """
..................
..................
..........kk...k..
.........kGGk.kGk.
........kGGgkkGGk.
.......kGGgkkGGgk.
......kGGgkkGGgk..
..kk.kGGgkkGGgk...
.kGGkGGgkkGGgk....
.kgGGGgkGkGGgk....
..kgGGkkgGGgk.....
...kgGk.kgGk......
....kk...kk.......
..................
..................
..................
..................
..................
..................
"""


def etched(img, bg):
    """Dark pixels of the drawing in grey over a white highlight one pixel down and right."""
    h = len(img)
    out = blank(h, bg)
    ink = [(y, x) for y in range(h) for x in range(18) if img[y][x] in INK and img[y][x] != bg]
    for y, x in ink:
        if y + 1 < h and x + 1 < 18:
            out[y + 1][x + 1] = "w"
    for y, x in ink:
        out[y][x] = "d"
    return out


def write(name, img, bg):
    h = len(img)
    assert all(len(row) == 18 for row in img), name
    assert h == (19 if name == "CB_ALL" else 18), name
    img = [[bg if c == "." else c for c in row] for row in img]
    disabled = etched(img, bg)
    rows = ["".join(a) + "".join(b) for a, b in zip(img, disabled)]
    used = sorted({c for r in rows for c in r})
    with open(f"{name}.xpm", "w") as f:
        f.write("/* XPM */\n")
        f.write(f"static const char *{name.lower()}[] = {{\n")
        f.write(f'"36 {h} {len(used)} 1",\n')
        for c in used:
            f.write(f'"{c} c {PALETTE[c]}",\n')
        for i, r in enumerate(rows):
            f.write(f'"{r}"' + (",\n" if i + 1 < len(rows) else "\n"))
        f.write("};\n")


# The same pictures drawn as shapes, for the sharper copies (see sharp.py).


def tick(vx, vy, short_cap, long_cap, half=1.06):
    """A tick whose arms run at 45 degrees and meet at (vx, vy): the short arm up to the left,
    cut where x + y = short_cap, the long one up to the right, cut where x - y = long_cap."""
    d = half * math.sqrt(2)
    a_out, a_in = vx - vy - d, vx - vy + d
    b_out, b_in = vx + vy + d, vx + vy - d
    return polygon([
        ((short_cap + a_out) / 2, (short_cap - a_out) / 2),
        ((a_out + b_out) / 2, (b_out - a_out) / 2),
        ((long_cap + b_out) / 2, (b_out - long_cap) / 2),
        ((long_cap + b_in) / 2, (b_in - long_cap) / 2),
        ((a_in + b_in) / 2, (b_in - a_in) / 2),
        ((short_cap + a_in) / 2, (short_cap - a_in) / 2),
    ])


def green_tick(shape):
    """Light green, dark along the edges turned to the floor, in a black outline."""
    return outlined(shape, shaded(shape, "G", "g", 0, 1.0))


def sharp_ok(w):
    return green_tick(tick(6.5, 12.5, 10.5, 12.5))


def sharp_all(w):
    # The second tick stands behind the first, its short arm hidden under the first's long one.
    return green_tick(tick(9.5, 10.5, 16.0, 12.5)) + green_tick(tick(4.5, 10.5, 11.2, 8.5))


def sharp_cancel(w):
    cross = bar(2.5, 3.0, 14.5, 15.0, 1.06) | bar(14.5, 3.0, 2.5, 15.0, 1.06)
    return outlined(cross, "R")


def sharp_abort(w):
    cross = bar(2.5, 2.0, 15.5, 15.0, 1.41) | bar(15.5, 2.0, 2.5, 15.0, 1.41)
    return [(cross, shaded(cross, "R", "r", 1.0, 0))]


def sharp_help(w):
    c, radius = (8.6, 5.3), 3.2
    hook = [(c[0] + radius * math.cos(math.radians(a)), c[1] + radius * math.sin(math.radians(a)))
            for a in range(180, 396, 12)]
    mark = stroke(hook + [(9.1, 9.2), (9.1, 10.2)], 0.95)
    dot = box(8.2, 13.1, 9.9, 14.9).grow(0.1)
    return outlined(mark, "Y") + outlined(dot, "Y")


def sharp_yes(w):
    bar_ = polygon([(7.0, 2.6), (7.6, 2.0), (10.4, 2.0), (11.0, 2.6), (9.8, 10.2), (8.2, 10.2)])
    dot = ellipse(9.0, 14.0, 1.95, 1.15)
    half = lambda light, dark: lambda x, y: dark if x > 9.0 else light
    return outlined(bar_, half("G", "g")) + outlined(dot, half("G", "g"))


def sharp_no(w):
    ring = circle(9.0, 9.0, 7.3) - circle(9.0, 9.0, 5.0)
    slash = bar(4.7, 4.7, 13.3, 13.3, 1.1)
    return outlined(ring | slash, "R")


def sharp_retry(w):
    c, radius, half = 8.5, 5.6, 1.3
    shapes = []
    for start, end in ((200, 320), (20, 140)):
        a = math.radians(end)
        ex, ey = c + radius * math.cos(a), c + radius * math.sin(a)
        tx, ty = -math.sin(a), math.cos(a)
        nx, ny = math.cos(a), math.sin(a)
        head = polygon([(ex + 3.2 * nx, ey + 3.2 * ny), (ex + 4.0 * tx, ey + 4.0 * ty),
                        (ex - 3.2 * nx, ey - 3.2 * ny)])
        shapes += [arc(c, c, radius, half, start, end + 1), head]
    return outlined(union(*shapes), "G")


def sharp_close(w):
    frame = box(7.0, 1.0, 16.0, 17.0)
    leaf = polygon([(2.0, 3.2), (8.0, 1.0), (8.0, 17.0), (2.0, 18.0)])
    return [(frame, "k"), (frame.grow(-w), "Y"), (leaf, "k"), (leaf.grow(-w), "r"),
            (circle(4.6, 10.0, 0.65), "Y")]


def sharp_ignore(w):
    figure = union(
        circle(10.5, 3.0, 1.45),
        stroke([(10.1, 5.6), (9.7, 9.8)], 0.95),
        stroke([(9.4, 6.4), (7.6, 6.9), (5.6, 8.6)], 0.55),
        stroke([(10.6, 6.3), (12.2, 6.9), (13.7, 7.6)], 0.55),
        stroke([(9.5, 9.8), (7.4, 11.8), (5.0, 14.0)], 0.85),
        stroke([(10.2, 9.9), (11.9, 10.9), (14.6, 13.8)], 0.55),
        box(3.6, 13.6, 5.6, 14.4),
        box(14.6, 13.4, 16.4, 14.4),
    )
    return outlined(figure, "G")


def main():
    s, y = "s", "y"
    write("CB_OK", art(OK), s)
    write("CB_CANCEL", art(CANCEL), s)
    write("CB_HELP", art(HELP), s)
    write("CB_YES", art(YES), s)
    write("CB_NO", no_sign(s), s)
    write("CB_CLOSE", door(s), s)
    write("CB_ABORT", art(ABORT), s)
    write("CB_RETRY", retry(s), s)
    write("CB_IGNORE", art(IGNORE), y)
    # 19 rows: its images are taken as 19 columns wide, so its drawing keeps the first
    # and last columns free and the disabled copy shows no stray column.
    write("CB_ALL", art(ALL), s)

    write_all_scales("CB_OK", sharp_ok, s)
    write_all_scales("CB_CANCEL", sharp_cancel, s)
    write_all_scales("CB_HELP", sharp_help, s)
    write_all_scales("CB_YES", sharp_yes, s)
    write_all_scales("CB_NO", sharp_no, s)
    write_all_scales("CB_CLOSE", sharp_close, s)
    write_all_scales("CB_ABORT", sharp_abort, s)
    write_all_scales("CB_RETRY", sharp_retry, s)
    write_all_scales("CB_IGNORE", sharp_ignore, y)
    write_all_scales("CB_ALL", sharp_all, s, height=19)


if __name__ == "__main__":
    main()
