#!/usr/bin/env python3
"""Draws the three pictures as text masks: pictures/kestrel.txt,
pictures/heron.txt and pictures/glass.txt.

A picture is drawn at twice its final size in both directions, so that
each character cell of the printed program is a 2x2 block of drawing
cells; a filled drawing cell is '#', a blank one a space.

Shapes are placed in final cell units: x is the column, y the row, and
both may be fractional (the drawing cell at row r, column c has its
centre at x = (c + 0.5) / 2, y = (r + 0.5) / 2). A character cell is twice
as tall as it is wide, so lengths that should look the same in every
direction (stroke widths, the radius of a circle, a tilt) are taken in
columns, a row counting as two: a circle of radius 5 is an ellipse 10
columns wide and 5 rows tall.

    tools/draw_pictures.py                  write the three masks
    tools/draw_pictures.py --preview        print each picture at its final
                                            size, with each row's filled
                                            cells, runs, first and last
                                            column and widest gap, instead
    tools/draw_pictures.py --preview heron  the same for one picture

Fine detail (the parting between two feathers, the edge of a reed, the
ring of a small bubble) is drawn as a line one drawing cell wide: it
leaves half of a final cell blank, which the forge may take as a gap or
not, and the picture reads either way.
"""

import math
import os
import sys


# ---------------------------------------------------------------------------
# Shapes. Each is a test `inside(x, y)` with a bounding box (x0, y0, x1, y1)
# outside which it is never true.

class Shape:
    def __init__(self, inside, box):
        self.inside = inside
        self.box = box


def ellipse(cx, cy, rx, ry, tilt=0.0):
    """An ellipse of half-width rx columns and half-height ry rows, turned
    by tilt degrees (counter-clockwise as seen)."""
    a = math.radians(tilt)
    ca, sa = math.cos(a), math.sin(a)
    # Work in seen units (a row is two columns) so a tilt looks like one.
    hx, hy = rx, 2.0 * ry

    def inside(x, y):
        dx, dy = x - cx, 2.0 * (y - cy)
        u = dx * ca - dy * sa
        v = dx * sa + dy * ca
        return (u / hx) ** 2 + (v / hy) ** 2 <= 1.0

    reach = max(hx, hy)
    return Shape(inside, (cx - reach, cy - reach / 2, cx + reach, cy + reach / 2))


def superellipse(cx, cy, rx, ry, power):
    """|dx/rx|^p + |dy/ry|^p <= 1: a box with rounded corners for p > 2."""
    def inside(x, y):
        return abs((x - cx) / rx) ** power + abs((y - cy) / ry) ** power <= 1.0
    return Shape(inside, (cx - rx, cy - ry, cx + rx, cy + ry))


def polygon(points):
    """A polygon through the points (a list of (x, y)), by the even-odd rule."""
    pts = list(points)
    xs = [p[0] for p in pts]
    ys = [p[1] for p in pts]

    def inside(x, y):
        hit = False
        j = len(pts) - 1
        for i in range(len(pts)):
            xi, yi = pts[i]
            xj, yj = pts[j]
            if (yi > y) != (yj > y):
                cross = xi + (y - yi) * (xj - xi) / (yj - yi)
                if x < cross:
                    hit = not hit
            j = i
        return hit

    return Shape(inside, (min(xs), min(ys), max(xs), max(ys)))


def bezier(p0, p1, p2, p3=None, steps=24):
    """Points along a quadratic (three points) or cubic (four) Bezier curve."""
    out = []
    for i in range(steps + 1):
        t = i / steps
        s = 1.0 - t
        if p3 is None:
            x = s * s * p0[0] + 2 * s * t * p1[0] + t * t * p2[0]
            y = s * s * p0[1] + 2 * s * t * p1[1] + t * t * p2[1]
        else:
            x = (s ** 3 * p0[0] + 3 * s * s * t * p1[0]
                 + 3 * s * t * t * p2[0] + t ** 3 * p3[0])
            y = (s ** 3 * p0[1] + 3 * s * s * t * p1[1]
                 + 3 * s * t * t * p2[1] + t ** 3 * p3[1])
        out.append((x, y))
    return out


def stroke(points, width, end_width=None):
    """A thick line along the points, width columns across (seen), tapering
    to end_width at the last point when that is given; round ends."""
    if end_width is None:
        end_width = width
    pts = list(points)
    # Radii at each point, by length along the line.
    lengths = [0.0]
    for (ax, ay), (bx, by) in zip(pts, pts[1:]):
        lengths.append(lengths[-1] + math.hypot(bx - ax, 2.0 * (by - ay)))
    total = lengths[-1] or 1.0
    radii = [(width + (end_width - width) * l / total) / 2.0 for l in lengths]
    reach = max(radii)

    def inside(x, y):
        for i in range(len(pts) - 1):
            ax, ay = pts[i]
            bx, by = pts[i + 1]
            ux, uy = bx - ax, 2.0 * (by - ay)
            wx, wy = x - ax, 2.0 * (y - ay)
            length2 = ux * ux + uy * uy
            t = 0.0 if length2 == 0 else max(0.0, min(1.0, (wx * ux + wy * uy) / length2))
            r = radii[i] + (radii[i + 1] - radii[i]) * t
            if (wx - t * ux) ** 2 + (wy - t * uy) ** 2 <= r * r:
                return True
        return False

    xs = [p[0] for p in pts]
    ys = [p[1] for p in pts]
    return Shape(inside, (min(xs) - reach, min(ys) - reach / 2,
                          max(xs) + reach, max(ys) + reach / 2))


def union(*shapes):
    def inside(x, y):
        return any(s.inside(x, y) for s in shapes)
    return Shape(inside, (min(s.box[0] for s in shapes), min(s.box[1] for s in shapes),
                          max(s.box[2] for s in shapes), max(s.box[3] for s in shapes)))


def grown(shape, by):
    """The shape widened by `by` columns (and by/2 rows) all round, roughly:
    true where the shape is true anywhere on a small ring about the point."""
    ring = [(by * math.cos(k * math.pi / 8), by / 2 * math.sin(k * math.pi / 8))
            for k in range(16)]
    ring += [(dx / 2, dy / 2) for dx, dy in ring]

    def inside(x, y):
        return shape.inside(x, y) or any(shape.inside(x + dx, y + dy) for dx, dy in ring)

    x0, y0, x1, y1 = shape.box
    return Shape(inside, (x0 - by, y0 - by / 2, x1 + by, y1 + by / 2))


def below(shape, y0):
    """The part of the shape at or below row y0."""
    x0, y_top, x1, y1 = shape.box
    return Shape(lambda x, y: y >= y0 and shape.inside(x, y), (x0, max(y0, y_top), x1, y1))


# ---------------------------------------------------------------------------
# The drawing.

class Drawing:
    def __init__(self, rows, cols):
        self.rows, self.cols = rows, cols
        self.height, self.width = 2 * rows, 2 * cols
        self.cells = [[False] * self.width for _ in range(self.height)]

    def _paint(self, shape, ink):
        x0, y0, x1, y1 = shape.box
        c0 = max(0, int(math.floor(x0 * 2)) - 1)
        c1 = min(self.width - 1, int(math.ceil(x1 * 2)) + 1)
        r0 = max(0, int(math.floor(y0 * 2)) - 1)
        r1 = min(self.height - 1, int(math.ceil(y1 * 2)) + 1)
        for r in range(r0, r1 + 1):
            y = (r + 0.5) / 2
            row = self.cells[r]
            for c in range(c0, c1 + 1):
                if row[c] != ink and shape.inside((c + 0.5) / 2, y):
                    row[c] = ink

    def fill(self, *shapes):
        for s in shapes:
            self._paint(s, True)

    def cut(self, *shapes):
        for s in shapes:
            self._paint(s, False)

    def line(self, points, ink=False):
        """A line one drawing cell wide through the points: blank (a thin
        parting inside a filled area) unless ink is true."""
        # Walk the line in small steps, note each cell it enters, and drop
        # a cell that only turns a corner, so that no block of four loses
        # more than its share.
        path = []
        for (ax, ay), (bx, by) in zip(points, points[1:]):
            steps = max(1, int(math.ceil(8 * max(abs(bx - ax), abs(by - ay)))))
            for i in range(steps + 1):
                t = i / steps
                cell = (int(math.floor(2 * (ay + (by - ay) * t))),
                        int(math.floor(2 * (ax + (bx - ax) * t))))
                if not path or path[-1] != cell:
                    path.append(cell)
        thin = []
        for cell in path:
            if len(thin) >= 2 and abs(thin[-2][0] - cell[0]) <= 1 \
                    and abs(thin[-2][1] - cell[1]) <= 1:
                thin.pop()
            thin.append(cell)
        for r, c in thin:
            if 0 <= r < self.height and 0 <= c < self.width:
                self.cells[r][c] = ink

    def tidy(self, shortest=3):
        """Clear the slivers: a run of fewer than `shortest` filled cells in
        a row of the final picture can hold no whole token of the program,
        so it is taken out of the drawing."""
        final = self.final()
        for r, row in enumerate(final):
            for start, end in runs_of(row):
                if end - start < shortest:
                    for rr in (2 * r, 2 * r + 1):
                        for c in range(2 * start, 2 * end):
                            self.cells[rr][c] = False

    def text(self):
        lines = []
        for row in self.cells:
            lines.append(''.join('#' if v else ' ' for v in row).rstrip())
        return '\n'.join(lines) + '\n'

    def final(self):
        """The picture at its final size: a cell is filled when at least two
        of its four drawing cells are."""
        out = []
        for r in range(self.rows):
            a, b = self.cells[2 * r], self.cells[2 * r + 1]
            out.append([a[2 * c] + a[2 * c + 1] + b[2 * c] + b[2 * c + 1] >= 2
                        for c in range(self.cols)])
        return out


# ---------------------------------------------------------------------------
# Looking at a picture.

def runs_of(row):
    """(start, end) of each run of filled cells, end exclusive."""
    runs, start = [], None
    for c, v in enumerate(row + [False]):
        if v and start is None:
            start = c
        elif not v and start is not None:
            runs.append((start, c))
            start = None
    return runs


def preview(name, drawing):
    final = drawing.final()
    print('== %s: %d rows x %d columns (drawing %d x %d)'
          % (name, drawing.rows, drawing.cols, drawing.height, drawing.width))
    for row in final:
        print(''.join('#' if v else ' ' for v in row).rstrip())
    print('row  cells runs first last widest-gap')
    total = 0
    for r, row in enumerate(final):
        runs = runs_of(row)
        n = sum(row)
        total += n
        gaps = [b[0] - a[1] for a, b in zip(runs, runs[1:])]
        print('%3d %6d %4d %5s %4s %6s' % (
            r, n, len(runs),
            runs[0][0] if runs else '-', runs[-1][1] - 1 if runs else '-',
            max(gaps) if gaps else '-'))
    print('total filled cells: %d' % total)
    print()


# ---------------------------------------------------------------------------
# The pictures.

def kestrel():
    """A kestrel hovering, seen from below and looking down: the wings
    raised in a wide V across the picture, the right one foreshortened,
    the tail fanned."""
    d = Drawing(38, 103)
    mid = 61.5

    # One wing, drawn outwards from its root at s = 0 to the tip at s = 50;
    # `at` places a point (s, y) of it in the picture. `spread` is the angle
    # between two fingers of the hand, `depth` how far the trailing edge
    # sits below where it would, `finger` the width of a primary.
    def wing(at, spread, depth, finger):
        def place(points):
            return [at(s, y) for s, y in points]

        # Coverts and secondaries; the trailing edge a row of shallow
        # feather tips.
        edge = bezier((31, 12 + depth), (22, 17 + 1.5 * depth),
                      (10, 23 + 1.5 * depth), (-4, 26.5 + 1.5 * depth), steps=10)
        trailing = []
        for (s0, y0), (s1, y1) in zip(edge, edge[1:]):
            trailing += [(s0, y0), ((s0 + s1) / 2 + 0.3, (y0 + y1) / 2 + 0.6)]
        trailing.append(edge[-1])
        d.fill(polygon(place(bezier((-4, 7.8), (12, 6.4), (22, 5.0), (30, 4.6))
                             + [(31, 7.0)] + trailing)))
        # The primaries spread from the wrist like fingers.
        px, py = 27.0, 6.5
        for k, length in enumerate([24, 24, 23, 21]):
            a = math.radians(-17 + k * spread)
            tip = (px + length * math.cos(a), py + length * math.sin(a) / 2)
            base = (px + 3 * math.cos(a), py + 3 * math.sin(a) / 2)
            bend = (px + 0.6 * length * math.cos(a) - 0.5,
                    py + 0.6 * length * math.sin(a) / 2 + 0.3)
            d.fill(stroke(place(bezier(base, bend, tip)), finger, finger * 0.72))
        # Cut lines: the edge of the coverts, and the secondaries parted,
        # every other parting a short cut and the rest a fine line.
        d.cut(stroke(place(bezier((-2, 14.5), (10, 12.5), (22, 10), (45.5, 7.5))), 1.1))
        part = 3.25
        for k, (s0, y0) in enumerate(edge[1:-1]):
            if k % 2 == 1:
                d.cut(stroke(place([(s0 + 0.53 * part, y0 - part), (s0 + 0.2, y0 - 0.4)]), 0.8))
            else:
                d.line(place([(s0 + 2.4, y0 - 4.5), (s0 + 0.4, y0 - 1.0)]))

    # The near wing on the left; the far one on the right, foreshortened
    # and rising a little towards its tip.
    wing(lambda s, y: (50 - s, y), 26, -1, 6.05)
    wing(lambda s, y: (73 + s * 35.5 / 50, y + -1.25 * s / 50), 26, 1.0, 7.0)

    # The head, the body and the tail, parted from the wings by a narrow
    # gap. The tail is fanned, its end gently rounded.
    head = union(superellipse(mid, 3.0, 15.0, 2.8, 2.0),
                 superellipse(mid, 5.0, 14.6, 3.6, 2.4))
    body = ellipse(mid, 14.5, 10.75, 12.0)
    # (Seen a little from the side, the fan swings out to the right.)
    widen = 0.05
    def fan(x, y):
        t = (y - 23) / 15.0
        return (mid + (x - mid) * (1 + widen * t) + 2.5 * t, y)
    tail = polygon([fan(x, y) for x, y in
                    [(50.5, 23), (40, 35.5), (43, 37.2), (52, 37.95), (mid, 38.0),
                     (71, 37.95), (80, 37.2), (83, 35.5), (72.5, 23)]])
    d.cut(grown(head, 2.5), grown(body, 2.5), grown(tail, 2.5))
    d.fill(head, body, tail)
    # The near wing's shoulder runs into the body.
    d.fill(stroke([(46.0, 8.5), (54.0, 8.5)], 2.0))

    # The face, looking down: eyes, the hooked bill between them, and the
    # dark stripe under each eye.
    for side in (-1, 1):
        d.cut(ellipse(mid + side * 6.5, 3.5, 1.6, 0.8))
        d.line([(mid + side * 6.8, 4.6), (mid + side * 7.6, 6.4), (mid + side * 7.2, 8.0)])
    d.line([(mid - 2.2, 4.8), (mid - 1.3, 7.0), (mid, 7.6), (mid + 1.3, 7.0), (mid + 2.2, 4.8)])
    # Streaks down the breast.
    for k, (x, y) in enumerate([(-5, 11), (0, 10), (5, 11), (-7, 14.5), (-2.5, 13.5),
                                (2.5, 13.5), (7, 14.5), (-5, 17.5), (0, 17), (5, 17.5),
                                (-2.5, 20.5), (2.5, 20.5)]):
        d.line([(mid + x, y), (mid + x * 1.05, y + 1.4)])
    # The tail's feathers part in five places along lines from the rump,
    # the outer two starting further down, and a dark band runs across them
    # near the end.
    for angle, reach in ((-9.0, 23.0), (0, 23.0), (9.0, 23.0), (-16.0, 34.0), (16.0, 34.0)):
        a = math.radians(angle * (1 + widen))
        start = fan(mid + reach * math.sin(a), 14 + reach * math.cos(a) / 2)
        end = fan(mid + 60 * math.sin(a), 14 + 60 * math.cos(a) / 2)
        d.cut(stroke([start, end], 1.4 if angle == 0 else 1.6))
    d.line(bezier((42, 34.2), (52, 36.0), (71, 36.0), (81, 34.2)))
    d.tidy()
    return d


def heron():
    """A grey heron standing in the shallows, facing right: the dagger
    bill, a black plume off the back of the head, the neck drawn back in
    an S, the body tilted up to the breast on long thin legs; bulrushes
    on the left, reeds on the right, ripples round its feet."""
    d = Drawing(62, 108)

    # Bulrushes on the left: tall stems, each with its brown head near the
    # top and a thin spike above it.
    for base, bend, top, head_at in [((4, 62), (2, 34), (2.5, 0.5), (2.5, 9.5)),
                                     ((14, 62), (16, 40), (12, 15), (12.4, 22.5))]:
        d.fill(stroke(bezier(base, bend, top), 3.4, 2.6))
        d.fill(ellipse(head_at[0], head_at[1], 3.2, 4.6))
    # A blade leaning out from the stems.
    d.fill(stroke(bezier((4, 42), (10, 34), (24, 27)), 3.4, 2.0))

    # The head, the dagger bill and the black plume trailing back; the eye
    # a small hole.
    d.fill(ellipse(58.5, 2.6, 7.2, 2.6))
    d.fill(polygon([(63, 1.4), (84, 2.6), (108.7, 4.3), (84, 4.7), (63, 5.2)]))
    d.fill(stroke(bezier((54, 2.2), (46, 2.6), (36, 4.6)), 3.0, 2.2))
    d.cut(ellipse(61.0, 2.4, 1.2, 0.6))

    # The neck in an S: down and back from the head, forward at the kink,
    # and down into the breast, where long plumes hang.
    d.fill(stroke(bezier((57, 4.5), (36, 12), (70, 15), (64, 25), steps=40), 10.0, 14.0))
    for top, foot in [((67, 26), (73, 34)), ((69, 28), (75, 36.5))]:
        d.fill(stroke(bezier(top, ((top[0] + foot[0]) / 2 + 1.2, (top[1] + foot[1]) / 2),
                             foot), 3.2, 2.6))

    # The body, tilted up to the breast, and the long wing tips reaching
    # past the tail; the edge of the folded wing parts it from the flank.
    d.fill(ellipse(49, 29.5, 24.0, 7.4, 12))
    d.fill(stroke(bezier((36, 32.5), (28, 35.5), (18, 39.5)), 7.0, 3.0))
    d.cut(stroke(bezier((68, 27.5), (54, 31.5), (40, 34.5), (22, 39.0)), 1.4))

    # The legs, long and thin, and the toes spread on the mud.
    for hip, knee, foot in [((47, 35.5), (46, 47), (48, 57.6)),
                            ((55, 35.5), (57, 47), (58, 57.6))]:
        d.fill(stroke([hip, knee, foot], 3.4, 3.2))
        d.fill(stroke([foot, (foot[0] + 6, foot[1] + 0.5)], 2.2),
               stroke([foot, (foot[0] - 5, foot[1] + 0.6)], 2.2))

    # A reed on the right, leaning in towards the bill.
    d.fill(stroke(bezier((82, 62), (83, 40), (90, 14)), 3.4, 2.4))

    # Ripples on the water, broken where the legs and stems stand.
    for y, x0, x1 in [(59.0, 38, 46), (60.5, 28, 38), (60.5, 52, 68), (61.5, 62, 76)]:
        d.fill(stroke([(x0, y), (x1, y)], 2.0))
    return d


def glass():
    """A tumbler of something cold: a paper umbrella leaning out of it to
    the upper left, a straw, half a lemon wheel on the rim at the right,
    ice and bubbles in the drink, a thick glass base."""
    d = Drawing(39, 93)

    top, floor, bottom = 4.6, 32.0, 38.95

    def side(y, inset=0.0):
        """The left and right of the glass at row y, `inset` columns in
        from its outer face: from the rim it narrows a little to the base."""
        t = (y - top) / (bottom - top)
        return 0.0 + 2.4 * t + inset, 66.0 - 2.4 * t - inset

    def band(y0, y1, inset):
        (a0, b0), (a1, b1) = side(y0, inset), side(y1, inset)
        return polygon([(a0, y0), (b0, y0), (b1, y1), (a1, y1)])

    # The glass: walls three columns thick, open at the rim, and a thick
    # base with round corners; the curve of the base's top seen through it.
    d.fill(band(top, bottom - 1.0, 0.0))
    d.fill(superellipse(33.0, bottom - 3.5, side(bottom)[1] - 33.0, 3.45, 4))
    d.cut(band(top - 1.0, floor, 3.2))
    d.cut(stroke(bezier((6.0, floor + 2.0), (20.0, floor + 3.4), (46.0, floor + 3.4),
                        (60.0, floor + 2.0)), 1.3))

    # The drink, filling the glass to some way below the rim; its surface
    # ripples. The inner face of each wall shows through it as a fine line.
    level = 14.0
    left, right = side(level, 3.0)
    surface = [(left + (right - left) * k / 14, level - 0.3 + 0.5 * math.sin(k * 1.7))
               for k in range(15)]
    (fl, fr) = side(floor + 0.5, 3.0)
    surface += [(fr, floor + 0.5), (fl, floor + 0.5)]
    d.fill(polygon(surface))
    for face in (0, 1):
        d.line([(side(y, 3.4)[face], y) for y in (level + 1.0, floor)])

    # Ice: cubes riding at the surface, each with a parting round it and
    # the edge of its top face.
    for cx, cy, w, h in [(12.0, 11.6, 13, 5.6), (37.0, 11.8, 12, 5.2), (53.0, 15.5, 9, 4.4)]:
        d.cut(superellipse(cx, cy, w / 2 + 1.4, h / 2 + 0.75, 4))
        d.fill(superellipse(cx, cy, w / 2, h / 2, 4))
        d.line([(cx - w / 2 + 1.5, cy - h / 2 + 1.0), (cx + w / 2 - 2.0, cy - h / 2 + 1.0)])

    # Bubbles rising through the drink.
    for cx, cy, r in [(12, 23, 5.2), (37, 23.5, 5.8), (53, 27.5, 5.0), (49, 18.5, 4.2),
                      (24, 28, 5.0), (16, 17.5, 4.0), (40, 29.5, 3.4), (30, 17.5, 3.0)]:
        d.cut(ellipse(cx, cy, r, r / 2))

    # The straw, bent near its top.
    d.fill(stroke([(47, 30), (45, 8.5), (47.5, 3.6), (53, 2.0)], 3.2))

    # The umbrella: a canopy of six panels on a stick, tipped to the left.
    d.fill(stroke([(17.5, 3.5), (27, 15)], 3.0))
    d.fill(polygon(bezier((0.2, 4.7), (0, -1.0), (33, -1.5), (33.4, 4.3), steps=30)
                   + [(29, 4.8), (23, 4.3), (17, 5.0), (11, 4.4), (5, 5.0)]))
    for x in (5, 11, 17, 23, 29):
        d.line([(17.0 + (x - 17) * 0.35, 1.6), (x, 4.8)])

    # Half a lemon wheel hung on the rim at the right, in front of the
    # wall: the rind, and the segments parted from the centre of the cut
    # edge, which lies along the rim.
    lx, ly, lr = 77.6, 4.6, 15.2
    d.cut(below(ellipse(lx, ly, lr + 1.3, lr / 2 + 0.65), ly - 0.6))
    d.fill(below(ellipse(lx, ly, lr, lr / 2), ly))
    for k in range(1, 4):
        a = k * math.pi / 4
        d.cut(stroke([(lx + 2.0 * math.cos(a), ly + 1.0 + 1.0 * math.sin(a)),
                      (lx + (lr - 3.0) * math.cos(a), ly + 0.6 + (lr - 3.0) / 2 * math.sin(a))],
                     1.4))
    return d


PICTURES = [('kestrel', kestrel), ('heron', heron), ('glass', glass)]


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    out_dir = os.path.join(here, '..', 'pictures')
    show = '--preview' in argv[1:]
    only = [a for a in argv[1:] if not a.startswith('--')]
    for name, draw in PICTURES:
        if only and name not in only:
            continue
        drawing = draw()
        if show:
            preview(name, drawing)
        else:
            path = os.path.join(out_dir, name + '.txt')
            with open(path, 'w', newline='\n') as f:
                f.write(drawing.text())
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
