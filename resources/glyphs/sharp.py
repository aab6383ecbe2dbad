"""Drawing the glyphs again for high-density screens.

The 18-pixel glyphs are pixel art; a screen of two or three device pixels per pixel needs the
same pictures with finer edges. Here each drawing is a stack of shapes described in the
18-pixel grid (x to the right, y down, pixel (x, y) covering [x, x + 1] x [y, y + 1]) and
painted at any scale by sampling the centre of every device pixel, in the same 16 colours, so
that the pictures keep their look and their place in the cell. Shapes are signed distances:
negative inside, so that an outline is the shape grown by its width.
"""

import math

PALETTE = {
    "k": "#000000", "r": "#800000", "g": "#008000", "y": "#808000",
    "b": "#000080", "p": "#800080", "c": "#008080", "s": "#C0C0C0",
    "d": "#808080", "R": "#FF0000", "G": "#00FF00", "Y": "#FFFF00",
    "B": "#0000FF", "P": "#FF00FF", "C": "#00FFFF", "w": "#FFFFFF",
}
# Dark colours make the etched copy; the light ones vanish in it.
INK = set("krgybpcd")

SCALES = (2, 3)
# The black outline of a drawing, in device pixels at each scale: as thick as at one pixel per
# pixel on a 2x screen, a little finer on a 3x one.
OUTLINE_PX = {1: 1, 2: 2, 3: 2}


class Shape:
    def __init__(self, sdf):
        self.sdf = sdf

    def contains(self, x, y):
        return self.sdf(x, y) <= 0

    def __or__(self, other):
        return Shape(lambda x, y: min(self.sdf(x, y), other.sdf(x, y)))

    def __and__(self, other):
        return Shape(lambda x, y: max(self.sdf(x, y), other.sdf(x, y)))

    def __sub__(self, other):
        return Shape(lambda x, y: max(self.sdf(x, y), -other.sdf(x, y)))

    def grow(self, w):
        return Shape(lambda x, y: self.sdf(x, y) - w)

    def moved(self, dx, dy):
        return Shape(lambda x, y: self.sdf(x - dx, y - dy))


def union(*shapes):
    return Shape(lambda x, y: min(s.sdf(x, y) for s in shapes))


def circle(cx, cy, r):
    return Shape(lambda x, y: math.hypot(x - cx, y - cy) - r)


def ellipse(cx, cy, rx, ry):
    # Not an exact distance, but close enough for outlines of a few pixels.
    def sdf(x, y):
        k = math.hypot((x - cx) / rx, (y - cy) / ry)
        return (k - 1) * min(rx, ry)

    return Shape(sdf)


def box(x0, y0, x1, y1):
    def sdf(x, y):
        dx = max(x0 - x, x - x1)
        dy = max(y0 - y, y - y1)
        if dx <= 0 and dy <= 0:
            return max(dx, dy)
        return math.hypot(max(dx, 0), max(dy, 0))

    return Shape(sdf)


def _segment_distance(x, y, ax, ay, bx, by):
    vx, vy = bx - ax, by - ay
    length2 = vx * vx + vy * vy
    t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((x - ax) * vx + (y - ay) * vy) / length2))
    return math.hypot(x - ax - t * vx, y - ay - t * vy)


def polygon(points):
    n = len(points)

    def sdf(x, y):
        d = min(_segment_distance(x, y, *points[i], *points[(i + 1) % n]) for i in range(n))
        inside = False
        for i in range(n):
            (x1, y1), (x2, y2) = points[i], points[(i + 1) % n]
            if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
                inside = not inside
        return -d if inside else d

    return Shape(sdf)


def stroke(points, r):
    """A line through the points, r thick on each side, with round ends and joins."""
    pairs = list(zip(points, points[1:]))
    return Shape(lambda x, y: min(_segment_distance(x, y, *a, *b) for a, b in pairs) - r)


def bar(ax, ay, bx, by, r):
    """A straight bar from a to b, r thick on each side, cut square at both ends."""
    length = math.hypot(bx - ax, by - ay)
    ux, uy = (bx - ax) / length, (by - ay) / length
    nx, ny = -uy * r, ux * r
    return polygon([(ax + nx, ay + ny), (bx + nx, by + ny), (bx - nx, by - ny), (ax - nx, ay - ny)])


def arc(cx, cy, radius, r, start, end):
    """A band r thick on each side of a circle, from angle start to end in degrees (clockwise on
    the screen, 0 pointing right), cut square at both ends."""

    def sdf(x, y):
        a = math.degrees(math.atan2(y - cy, x - cx)) % 360
        if (a - start) % 360 <= (end - start) % 360:
            return abs(math.hypot(x - cx, y - cy) - radius) - r
        ends = []
        for e in (start, end):
            t = math.radians(e)
            c, s = math.cos(t), math.sin(t)
            ends.append(_segment_distance(x, y, cx + (radius - r) * c, cy + (radius - r) * s,
                                          cx + (radius + r) * c, cy + (radius + r) * s))
        return min(ends)

    return Shape(sdf)


def shaded(shape, light, dark, dx, dy):
    """The light colour, and the dark one along the edges that face (dx, dy)."""
    return lambda x, y: dark if not shape.contains(x + dx, y + dy) else light


def outlined(shape, fill, ink="k", width=None):
    """Layers: the shape grown by the outline in ink, then the shape itself."""
    return [(("outline", shape, width), ink), (shape, fill)]


def render(layers, scale, height, bg, width=18):
    """Paints the layers, later ones over earlier ones, at scale device pixels per pixel."""
    out = []
    w = OUTLINE_PX[scale] / scale
    for py in range(height * scale):
        row = []
        for px in range(width * scale):
            x, y = (px + 0.5) / scale, (py + 0.5) / scale
            colour = bg
            for shape, fill in layers:
                if isinstance(shape, tuple):
                    _, inner, own = shape
                    shape_in = inner.sdf(x, y) <= (w if own is None else own)
                else:
                    shape_in = shape.contains(x, y)
                if shape_in:
                    colour = fill(x, y) if callable(fill) else fill
            row.append(colour)
        out.append(row)
    return out


def etched(img, bg, offset):
    """Dark pixels of the drawing in grey over a white highlight one pixel down and right."""
    h, w = len(img), len(img[0])
    out = [[bg] * w for _ in range(h)]
    ink = [(y, x) for y in range(h) for x in range(w) if img[y][x] in INK and img[y][x] != bg]
    for y, x in ink:
        if y + offset < h and x + offset < w:
            out[y + offset][x + offset] = "w"
    for y, x in ink:
        out[y][x] = "d"
    return out


def write_scaled(name, drawing, bg, scale, height=18):
    """NAME@2x.xpm and so on: the drawing and its etched copy, each 18 pixels scaled wide.
    The drawing is a function of the outline's width in pixels, giving the layers."""
    img = render(drawing(OUTLINE_PX[scale] / scale), scale, height, bg)
    # Images are taken as wide as they are high: a drawing higher than 18 pixels keeps as many
    # first columns free as the etched copy lends its neighbour.
    spare = (height - 18) * scale
    assert all(row[x] == bg for row in img for x in range(spare)), name
    disabled = etched(img, bg, scale)
    rows = ["".join(a) + "".join(b) for a, b in zip(img, disabled)]
    used = sorted({c for r in rows for c in r})
    ident = f"{name.lower()}_{scale}x"
    with open(f"{name}@{scale}x.xpm", "w") as f:
        f.write("/* XPM */\n")
        f.write(f"static const char *{ident}[] = {{\n")
        f.write(f'"{len(rows[0])} {len(rows)} {len(used)} 1",\n')
        for c in used:
            f.write(f'"{c} c {PALETTE[c]}",\n')
        for i, r in enumerate(rows):
            f.write(f'"{r}"' + (",\n" if i + 1 < len(rows) else "\n"))
        f.write("};\n")


def write_all_scales(name, drawing, bg, height=18):
    for scale in SCALES:
        write_scaled(name, drawing, bg, scale, height)
