#!/usr/bin/env python3
"""Draws the circus's art as text art: world two's ground (Tiles/circus_earth), its decorations
(Tiles/circus_deco) and its background layers (Backgrounds/circus_*), with the Tiled tileset of
each beside the maps (content/scenes/tilesets/<name>.tsj). Run it again after changing a drawing:

    python3 tools/pixelart/circus_art.py

Everything is drawn in the master palette's keys (content/art/palette.pal). The ground and the
decorations carry the one-pixel outline o and their light from the top left; the background
layers are silhouettes, darker and duller than the play layer so that it reads in front, lit
only along their tops and by the lanterns and the glow of the tents.
"""
import json
import math
import os
import random
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.normpath(os.path.join(HERE, "..", ".."))
ART = os.path.join(REPO, "content", "art")
TILESETS = os.path.join(REPO, "content", "scenes", "tilesets")

BAYER = [[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]]


def dither(x, y, t):
    """True on a share t (0..1) of the pixels, spread in an ordered 4 x 4 pattern."""
    return BAYER[y % 4][x % 4] < t * 16


class Canvas:
    """A grid of palette keys; `wrap` makes x repeat round the ends (for the layers that repeat
    across without a seam)."""

    def __init__(self, w, h, wrap=False, fill="."):
        self.w, self.h, self.wrap = w, h, wrap
        self.px = [[fill] * w for _ in range(h)]

    def put(self, x, y, c):
        x, y = int(x), int(y)
        if self.wrap:
            x %= self.w
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def get(self, x, y):
        x, y = int(x), int(y)
        if self.wrap:
            x %= self.w
        if 0 <= x < self.w and 0 <= y < self.h:
            return self.px[y][x]
        return "."

    def rect(self, x0, y0, x1, y1, c="o"):
        for y in range(int(y0), int(y1)):
            for x in range(int(x0), int(x1)):
                self.put(x, y, c)

    def ellipse(self, cx, cy, rx, ry, c="o"):
        for y in range(int(cy - ry) - 1, int(cy + ry) + 2):
            for x in range(int(cx - rx) - 1, int(cx + rx) + 2):
                if ((x + 0.5 - cx) / rx) ** 2 + ((y + 0.5 - cy) / ry) ** 2 <= 1.0:
                    self.put(x, y, c)

    def line(self, x0, y0, x1, y1, c="o", width=1):
        n = int(max(abs(x1 - x0), abs(y1 - y0))) + 1
        for i in range(n + 1):
            t = i / n
            x, y = x0 + (x1 - x0) * t, y0 + (y1 - y0) * t
            for d in range(width):
                self.put(round(x) + d, round(y), c)

    def poly(self, pts, c="o"):
        ys = [p[1] for p in pts]
        for y in range(int(min(ys)), int(max(ys)) + 1):
            xs = []
            for i in range(len(pts)):
                (xa, ya), (xb, yb) = pts[i], pts[(i + 1) % len(pts)]
                if (ya <= y + 0.5 < yb) or (yb <= y + 0.5 < ya):
                    xs.append(xa + (y + 0.5 - ya) * (xb - xa) / (yb - ya))
            xs.sort()
            for a, b in zip(xs[::2], xs[1::2]):
                for x in range(int(round(a)), int(round(b))):
                    self.put(x, y, c)

    def recolour(self, frm, to, where=None):
        for y in range(self.h):
            for x in range(self.w):
                if self.px[y][x] == frm and (where is None or where(x, y)):
                    self.px[y][x] = to

    def outline(self, c="o"):
        """Rings every drawn shape with the outline: a clear pixel beside a drawn one takes c."""
        out = [row[:] for row in self.px]
        for y in range(self.h):
            for x in range(self.w):
                if self.px[y][x] != ".":
                    continue
                if any(self.get(x + dx, y + dy) not in (".", c) for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))):
                    out[y][x] = c
        self.px = out

    def light(self, lit, dark="o", left=True):
        """A pixel of `dark` with air above it (or to its left) takes the colour `lit`."""
        out = [row[:] for row in self.px]
        for y in range(1, self.h):
            for x in range(self.w):
                if self.px[y][x] != dark:
                    continue
                up = self.get(x, y - 1) == "."
                side = left and self.get(x - 1, y) == "." and self.get(x, y - 2) == "."
                if up or side:
                    out[y][x] = lit
        self.px = out

    def blit(self, other, x0, y0):
        for y in range(other.h):
            for x in range(other.w):
                if other.px[y][x] != ".":
                    self.put(x0 + x, y0 + y, other.px[y][x])

    def text(self):
        return "\n".join("".join(r) for r in self.px)


def write_tileset(name, sheet, w, h, tile=16):
    columns, rows = w // tile, h // tile
    tsj = {"columns": columns, "image": f"../.generated/sprites/{sheet}.png", "imageheight": h,
           "imagewidth": w, "margin": 0, "name": name, "spacing": 0, "tilecount": columns * rows,
           "tiledversion": "1.8.2", "tileheight": tile, "tilewidth": tile, "type": "tileset", "version": "1.8",
           "properties": [{"name": "sheet", "type": "string", "value": sheet}]}
    with open(os.path.join(TILESETS, name + ".tsj"), "w") as f:
        f.write(json.dumps(tsj, indent=1) + "\n")


# --- the ground: sawdust over packed earth ---------------------------------------------------------

GROUND_NAMES = ["corner_tl", "top", "corner_tr", "platform_l", "platform_m", "platform_r", "block", "top_confetti",
                "left", "fill", "right", "inner_tl", "inner_tr", "inner_t2", "pillar_top", "fill_ticket",
                "corner_bl", "bottom", "corner_br", "inner_bl", "inner_br", "inner_b2", "pillar_mid", "pillar_bottom",
                "earth_roots", "earth_strata", "earth_deep", "earth_deep_stones", "earth_deepest",
                "earth_deepest_stones"]
SAWDUST = 7  # rows of sawdust under the top outline


def earth_texture(rng, base="n", specks=(("b", 0.16), ("p", 0.1), ("t", 0.03))):
    tex = [[base] * 16 for _ in range(16)]
    for y in range(16):
        for x in range(16):
            r = rng.random()
            acc = 0
            for c, share in specks:
                acc += share
                if r < acc:
                    tex[y][x] = c
                    break
    # a few clods two pixels wide, lit on their top
    for _ in range(3):
        x, y = rng.randrange(16), rng.randrange(2, 16)
        tex[y][x] = tex[y][(x + 1) % 16] = "b"
        tex[(y - 1) % 16][x] = "t" if rng.random() < 0.3 else "b"
    return tex


def sawdust_rows(rng):
    """The sawdust layer's rows 0..SAWDUST-1, under the outline: light specks s on tan t at the
    top, dark gold F towards its foot, then a dithered edge into the earth."""
    rows = []
    for y in range(SAWDUST):
        row = []
        for x in range(16):
            r = rng.random()
            if y == 0:
                c = "s" if r < 0.55 else "t"
            elif y < 3:
                c = "s" if r < 0.18 else "F" if r < 0.26 else "t"
            elif y < 5:
                c = "F" if r < 0.35 else "s" if r < 0.42 else "t"
            elif y == 5:
                c = "F" if r < 0.7 else "t" if r < 0.85 else "n"
            else:
                c = "n" if dither(x, y, 0.5) else "F"
            row.append(c)
        rows.append(row)
    return rows


def ground_tiles():
    rng = random.Random("circus_earth")
    fill = earth_texture(rng)
    dust = sawdust_rows(rng)
    bumps = [2, 7, 12]
    tiles = {}

    def base(top=False):
        t = [row[:] for row in fill]
        if top:
            t[0] = ["."] * 16
            t[1] = ["o"] * 16
            for bx in bumps:
                t[0][bx] = "o"
                t[1][bx] = "s"
            for i, row in enumerate(dust):
                t[2 + i] = row[:]
        return t

    def edges(t, left=False, right=False, bottom=False, top=False):
        y0 = 1 if top else 0
        if left:
            for y in range(y0, 16):
                t[y][0] = "o"
                if y > y0 and t[y][1] not in ("o",):
                    t[y][1] = "s" if top and y < 2 + SAWDUST - 2 else "b"
        if right:
            for y in range(y0, 16):
                t[y][15] = "o"
                if y > y0 and t[y][14] != "o":
                    t[y][14] = "F" if top and y < 2 + SAWDUST - 2 else "p"
        if bottom:
            for x in range(16):
                t[15][x] = "o"
                if t[14][x] != "o":
                    t[14][x] = "p"
        if top and left:
            t[1][0] = "."
            t[0][0] = "."
        if top and right:
            t[1][15] = "."
            t[0][15] = "."
        if bottom and left:
            t[15][0] = "."
        if bottom and right:
            t[15][15] = "."
        return t

    tiles["top"] = base(True)
    tiles["corner_tl"] = edges(base(True), left=True, top=True)
    tiles["corner_tr"] = edges(base(True), right=True, top=True)
    tiles["platform_l"] = edges(base(True), left=True, bottom=True, top=True)
    tiles["platform_m"] = edges(base(True), bottom=True, top=True)
    tiles["platform_r"] = edges(base(True), right=True, bottom=True, top=True)
    tiles["block"] = edges(base(True), left=True, right=True, bottom=True, top=True)
    conf = base(True)
    crng = random.Random("confetti")
    for _ in range(9):
        x, y = crng.randrange(16), crng.randrange(2, 6)
        conf[y][x] = crng.choice(["R", "r", "y", "c", "P", "w"])
    tiles["top_confetti"] = conf
    tiles["left"] = edges(base(), left=True)
    tiles["fill"] = base()
    tiles["right"] = edges(base(), right=True)
    for name, l, r in (("inner_tl", True, False), ("inner_tr", False, True), ("inner_t2", True, True)):
        t = base()
        if l:
            t[0][0] = t[0][1] = t[1][0] = "o"
            t[1][1] = t[0][2] = "t"
        if r:
            t[0][15] = t[0][14] = t[1][15] = "o"
            t[1][14] = t[0][13] = "F"
        tiles[name] = t
    tiles["pillar_top"] = edges(base(True), left=True, right=True, top=True)
    ticket = base()
    for y in range(6, 11):
        for x in range(3, 12):
            edge = y in (6, 10) or x in (3, 11)
            ticket[y][x] = "o" if edge else ("R" if 6 <= x <= 8 and y in (8,) else "t" if x != 9 else "F")
    ticket[7][4] = ticket[9][4] = "s"
    tiles["fill_ticket"] = ticket
    tiles["corner_bl"] = edges(base(), left=True, bottom=True)
    tiles["bottom"] = edges(base(), bottom=True)
    tiles["corner_br"] = edges(base(), right=True, bottom=True)
    for name, l, r in (("inner_bl", True, False), ("inner_br", False, True), ("inner_b2", True, True)):
        t = base()
        if l:
            t[15][0] = t[15][1] = t[14][0] = "o"
        if r:
            t[15][15] = t[15][14] = t[14][15] = "o"
        tiles[name] = t
    tiles["pillar_mid"] = edges(base(), left=True, right=True)
    tiles["pillar_bottom"] = edges(base(), left=True, right=True, bottom=True)

    # The deep earth: strands of straw trodden down under the sawdust now and then; a row lower a
    # stratum of old sawdust F over plum; lower the plum earth p with a dark seam; deepest the
    # outline dark o with plum specks, into which the view's backdrop runs on.
    roots = base()
    for sx, sy, n in ((3, 0, 5), (10, 2, 4), (13, 7, 3)):
        for i in range(n):
            roots[sy + i][sx + (i // 2) * (1 if sx < 8 else -1)] = "F"
    tiles["earth_roots"] = roots
    srng = random.Random("strata")
    strata = [[("F" if srng.random() < 0.6 else "b") if 2 <= y <= 4 else
               ("n" if dither(x, y, 0.55) else "p") if y > 4 else srng.choice(["n", "n", "b", "p"])
               for x in range(16)] for y in range(16)]
    tiles["earth_strata"] = strata
    drng = random.Random("deep")
    deep = [[("n" if drng.random() < 0.12 else "o" if drng.random() < 0.1 else "p") for x in range(16)]
            for y in range(16)]
    for x in range(16):
        deep[9 + (x // 5) % 2][x] = "o"
    tiles["earth_deep"] = deep
    ds = [row[:] for row in deep]
    for cx, cy, rx, ry in ((5, 5, 3, 2), (11, 12, 2.5, 2)):
        for y in range(16):
            for x in range(16):
                d = ((x + 0.5 - cx) / rx) ** 2 + ((y + 0.5 - cy) / ry) ** 2
                if d <= 1:
                    ds[y][x] = "D" if y < cy - 0.5 else "A"
                elif d <= 1.6:
                    ds[y][x] = "o"
    tiles["earth_deep_stones"] = ds
    erng = random.Random("deepest")
    deepest = [["p" if erng.random() < 0.07 else "o" for x in range(16)] for y in range(16)]
    tiles["earth_deepest"] = deepest
    dst = [row[:] for row in deepest]
    for y, x in ((6, 4), (6, 5), (7, 4), (7, 5), (12, 11), (12, 12)):
        dst[y][x] = "A" if y % 6 == 0 else "m"
    tiles["earth_deepest_stones"] = dst
    return tiles


GROUND_HEADER = """\
# World two's ground: the circus lot at night, trodden sawdust over packed earth. 16x16 tiles laid
# out as a Tiled tileset of 8 columns (tile id = row * 8 + column), in the same places and by the
# same rules as Tiles/moor_ground, so that a map drawn with one set takes the other.
# Drawn by tools/pixelart/circus_art.py: change the drawing there and run it again.
# The top: a bumpy outline o over pale sawdust s / t, darkening into dark gold F, dithered into the
# packed earth n with lit clods b, plum flecks p and trodden-in sawdust t. Left faces carry a lit
# b edge, right and under faces a plum p one. Every tile repeats without seams against its
# neighbours and meets the ring's kerb (Tiles/circus_ground) without a gap.
#
# Tile ids and names (the names are the frame names in the JSON):
#    0 corner_tl    1 top          2 corner_tr    3 platform_l   4 platform_m   5 platform_r   6 block        7 top_confetti
#    8 left         9 fill        10 right       11 inner_tl    12 inner_tr    13 inner_t2    14 pillar_top  15 fill_ticket
#   16 corner_bl   17 bottom      18 corner_br   19 inner_bl    20 inner_br    21 inner_b2    22 pillar_mid  23 pillar_bottom
#   24 earth_roots 25 earth_strata 26 earth_deep 27 earth_deep_stones 28 earth_deepest 29 earth_deepest_stones
# (top_confetti: paper confetti in the sawdust; fill_ticket: a ticket stub trodden into the earth;
# the earth_ tiles darken the fill with depth: strands of trodden straw, a stratum of old sawdust,
# plum earth with a seam, and the outline dark with specks, with and without stones.)
sheet circus_earth
kind tileset
cell 16 16
columns 8
"""

# The world-two levels' ground looks, remaps of the sawdust s / t / F and the earth n / b / p.
GROUND_VARIANTS = [
    ("circus_earth_straw", "straw: yellow straw strewn over the sawdust (the menagerie)", "s=t t=a"),
    ("circus_earth_ash", "ash: grey cinders over the earth (the cannons' alley and the ring of fire)", "s=G t=D F=A b=n"),
    ("circus_earth_night", "night: the sawdust in the cold light of the late parade", "s=z t=G F=i b=i n=p"),
    ("circus_earth_rose", "rose: red sawdust of the big top's ring", "s=r t=R F=p"),
]


def write_ground():
    tiles = ground_tiles()
    lines = [GROUND_HEADER.rstrip("\n")]
    lines.append("# The levels' ground looks, remaps of the sawdust s / t / F and the earth n / b / p:")
    for name, about, remap in GROUND_VARIANTS:
        lines.append(f"#   {name}: {about}")
    for name, about, remap in GROUND_VARIANTS:
        lines.append(f"variant {name} {remap}")
    lines.append("")
    for name in GROUND_NAMES:
        lines.append(f"frame {name}")
        lines += ["".join(r) for r in tiles[name]]
        lines.append("")
    with open(os.path.join(ART, "Tiles", "circus_earth.art"), "w") as f:
        f.write("\n".join(lines))
    rows = (len(GROUND_NAMES) + 7) // 8
    write_tileset("circus_earth", "Tiles/circus_earth", 128, rows * 16)
    for name, _, _ in GROUND_VARIANTS:
        write_tileset(name, f"Tiles/{name}", 128, rows * 16)



# --- the background layers --------------------------------------------------------------------------

def stars(cv, rng, top, bottom, n):
    for _ in range(n):
        x, y = rng.randrange(cv.w), rng.randrange(top, bottom)
        r = rng.random()
        cv.put(x, y, "w" if r < 0.25 else "h" if r < 0.6 else "c" if r < 0.8 else "z")
        if r < 0.06:  # a bright one, a tiny cross
            for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                cv.put(x + dx, y + dy, "u")


def sky(cv, bands):
    """Fills the sky top down through the bands [(row, colour)...], ordered-dithered between them."""
    for y in range(cv.h):
        for i in range(len(bands) - 1):
            (y0, c0), (y1, c1) = bands[i], bands[i + 1]
            if y0 <= y < y1:
                t = (y - y0) / (y1 - y0)
                for x in range(cv.w):
                    cv.put(x, y, c1 if dither(x, y, t) else c0)
        if y >= bands[-1][0]:
            for x in range(cv.w):
                cv.put(x, y, bands[-1][1])


def big_top(cv, xc, base, w, h, stripe=("n", "F"), wall=("n", "F"), glow="a", bulbs="y", lit=None, poles=2):
    """A round circus tent lit from inside: striped walls, a roof whose stripes run up to its
    peaks, a scalloped valance, a glowing doorway, strings of lamps along the eaves, flags."""
    x0, x1 = xc - w // 2, xc + w // 2
    wall_top = base - h * 0.38
    top = base - h
    peaks = [xc] if poles == 1 else [xc - w * 0.16, xc + w * 0.16]
    # the roof: a sweep from the wall tops up to the peaks
    for x in range(int(x0), int(x1) + 1):
        d = min(abs(x - p) for p in peaks)
        span = (w / 2 - w * 0.16 * (poles - 1))
        t = min(d / span, 1.0)
        ry = top + (wall_top - top) * (t ** 1.6) if not (poles == 2 and peaks[0] < x < peaks[1]) else top + 6 * math.sin(
            math.pi * (x - peaks[0]) / (peaks[1] - peaks[0]))
        for y in range(int(ry), int(wall_top) + 1):
            p = min(peaks, key=lambda q: abs(x - q))
            k = int((x - p) / (y - top + 8) * 9 + 100)
            cv.put(x, y, stripe[k % 2])
    # the wall
    for x in range(int(x0) + 2, int(x1) - 1):
        for y in range(int(wall_top), int(base)):
            cv.put(x, y, wall[(int(x - x0) // 6) % 2])
    # the valance: scallops hanging from the eaves
    for x in range(int(x0), int(x1) + 1):
        k = int(x - x0) // 8
        depth = 3 * math.sin(math.pi * ((x - x0) % 8) / 8)
        for y in range(int(wall_top), int(wall_top + 1 + depth)):
            cv.put(x, y, stripe[k % 2])
    # the doorway, glowing
    dw = max(6, w // 9)
    cv.poly([(xc - dw, base), (xc - dw + 2, base - h * 0.26), (xc + dw - 2, base - h * 0.26), (xc + dw, base)], glow)
    cv.rect(xc - dw // 3, base - h * 0.2, xc + dw // 3, base, "y" if glow == "a" else glow)
    # flags on the poles
    for p in peaks:
        cv.line(p, top - 10, p, top, "o")
        cv.poly([(p + 1, top - 10), (p + 8, top - 8), (p + 1, top - 6)], "R")
    # lamps along the eaves and down from the peaks
    if bulbs:
        for x in range(int(x0), int(x1) + 1, 4):
            cv.put(x, wall_top - 1, bulbs)
        for p in peaks:
            for side in (-1, 1):
                for i in range(0, 40, 5):
                    t = i / 40
                    cv.put(p + side * (w / 2) * t * 1.1, top + (wall_top - top) * (t ** 1.6) * 1.0 + 1, bulbs)
    if lit:
        cv.light(lit, stripe[0], left=False)


def tent(cv, xc, base, w, h, stripe=("p", "i"), door="n", lit=None, flag="R", round_top=False):
    """A small peaked tent: a striped cone roof over a short wall, a door flap."""
    wall_top = base - h * 0.45
    top = base - h
    for y in range(int(top), int(wall_top) + 1):
        t = (y - top) / (wall_top - top)
        half = w / 2 * (t ** (0.7 if round_top else 1.0)) + 1
        for x in range(int(xc - half), int(xc + half) + 1):
            k = int((x - xc) / (y - top + 4) * 6 + 100)
            cv.put(x, y, stripe[k % 2])
    for x in range(int(xc - w / 2) + 1, int(xc + w / 2)):
        for y in range(int(wall_top), int(base)):
            cv.put(x, y, stripe[(int(x - xc + w) // 5) % 2])
    if door:
        cv.poly([(xc - w * 0.12, base), (xc, wall_top + 2), (xc + w * 0.12, base)], door)
    cv.line(xc, top - 7, xc, top, "o")
    if flag:
        cv.poly([(xc + 1, top - 7), (xc + 6, top - 5), (xc + 1, top - 3)], flag)


def bunting(cv, x0, y0, x1, y1, sag, colours, line="o", every=6):
    n = int(abs(x1 - x0))
    for i in range(n + 1):
        t = i / n
        x = x0 + (x1 - x0) * t
        y = y0 + (y1 - y0) * t + sag * 4 * t * (1 - t)
        cv.put(x, y, line)
        if i % every == 2:
            c = colours[(i // every) % len(colours)]
            cv.poly([(x - 2, y + 1), (x + 3, y + 1), (x + 0.5, y + 5)], c)


# The far sky's repeat: longer than the widest view (960 px) and the moon together, so that
# no view ever shows the moon twice.
FAR_W = 1024


def far_sky():
    """The far sky: night over the circus lot, the big top on the far hills standing above the
    rows of tents in front of it. One moon in a repeat wider than any view."""
    cv = Canvas(FAR_W, 272, wrap=True)
    rng = random.Random("circus_far")
    sky(cv, [(0, "i"), (80, "i"), (115, "u"), (150, "V"), (178, "p")])
    stars(cv, rng, 0, 120, 260)
    # the moon, low and full
    cv.ellipse(96, 52, 11, 11, "h")
    cv.ellipse(92, 48, 3, 3, "z")
    cv.ellipse(100, 57, 2, 2, "z")
    # low hills far off, and the lot's tents on them
    for x in range(FAR_W):
        top = 176 + 5 * math.sin(2 * math.pi * x / 512 * 2) + 3 * math.sin(2 * math.pi * x / 512 * 5 + 1)
        for y in range(int(top), 272):
            cv.put(x, y, "o")
    big_top(cv, 330, 184, 170, 116, stripe=("o", "n"), wall=("n", "F"), poles=2)
    tent(cv, 190, 186, 44, 36, ("n", "o"), "F")
    tent(cv, 462, 184, 50, 40, ("n", "o"), "F")
    tent(cv, 22, 184, 38, 30, ("n", "o"), "F")
    # the lot's far end: a row of small tents and a second, smaller big top
    big_top(cv, 850, 186, 130, 92, stripe=("o", "n"), wall=("n", "F"), poles=1)
    for xc, w, h in ((580, 42, 34), (650, 36, 28), (722, 48, 38), (960, 40, 32)):
        tent(cv, xc, 186, w, h, ("n", "o"), "F")
    return cv


def mid_tents():
    cv = Canvas(512, 256, wrap=True)
    rng = random.Random("circus_mid")
    # a back row of tent tops
    x = 0
    while x < 512:
        w = rng.randint(40, 70)
        tent(cv, x, 160, w, rng.randint(60, 84), ("i", "i"), None, None, flag=None)
        x += w * 0.8
    # the front row: striped tents with their flaps lit
    xs = []
    x = 20
    while x < 500:
        w = rng.randint(54, 96)
        h = rng.randint(74, 112)
        tent(cv, x, 186, w, h, ("p", "V"), "n", flag="F", round_top=rng.random() < 0.5)
        xs.append((x, 186 - h))
        x += w * 0.75 + rng.randint(6, 22)
    cv.rect(0, 182, 512, 256, "i")
    for x in range(512):
        cv.put(x, 182, "p")
    # bunting from peak to peak
    for (xa, ya), (xb, yb) in zip(xs, xs[1:] + [(xs[0][0] + 512, xs[0][1])]):
        bunting(cv, xa, ya - 3, xb, yb - 3, 16, ["R", "F", "u"], line="o", every=6)
    return cv


def backdrop_tents(cv, G, tents):
    """Big tents standing dark behind the near things: (middle, width, height) each, their canvas
    seams a shade lighter, strings of lamps from their peaks down to the ground."""
    for xc, w, h in tents:
        tent(cv, xc, G + 2, w, h, ("o", "o"), None, flag="o")
        top = G + 2 - h
        eave = G + 2 - h * 0.45
        for x in range(int(xc - w / 2), int(xc + w / 2) + 1):  # the scalloped eaves
            d = 2 * math.sin(math.pi * ((x - xc) % 10) / 10)
            cv.put(x, eave + d, "p")
            if cv.get(x, eave - 1) == "o" and x % 5 == 0:
                cv.put(x, eave - 1, "n")
        for side in (-1, 1):
            for i in range(0, 60):
                t = i / 60
                x = xc + side * (w / 2 + 16) * t
                y = top + 4 + (h * 0.6) * t + 6 * math.sin(math.pi * t)
                if cv.get(x, y) == ".":
                    continue
                if i % 6 == 3:
                    cv.put(x, y, "F" if (i // 6) % 2 else "n")
        for k in range(-3, 4):  # the seams
            for y in range(int(top + 8), int(G - h * 0.45)):
                t = (y - top) / (h * 0.55)
                x = xc + k * (w / 8) * t
                if cv.get(x, y) == "o" and y % 2 == 0:
                    cv.put(x, y, "p")


def lantern(cv, x, y, core="a", halo="F"):
    cv.ellipse(x, y, 3.5, 3.5, halo)
    cv.rect(x - 1, y - 2, x + 2, y + 2, core)
    cv.put(x, y - 3, "o")


def wagon(cv, x, base, w=64, h=40, window="F"):
    top = base - h
    cv.rect(x, top + 6, x + w, base - 8)
    cv.ellipse(x + w / 2, top + 7, w / 2 + 2, 7)                  # the arched roof
    cv.rect(x - 3, top + 5, x + w + 3, top + 8)                   # the eaves
    for wx in (x + 12, x + w - 12):                                # wheels with spokes
        cv.ellipse(wx, base - 7, 8, 8)
    cv.rect(x + w / 2 - 6, top + 14, x + w / 2 + 6, top + 24, window)  # a lit window
    cv.line(x + w / 2, top + 14, x + w / 2, top + 24, "o")
    cv.line(x + w, base - 10, x + w + 14, base - 4)               # the shaft


def near_lot(rng):
    """The near layer: wagons, poles with lanterns, fences."""
    G = 134
    cv = Canvas(512, 208, wrap=True)
    for x in range(512):
        top = G + 2 * math.sin(2 * math.pi * x / 512 * 3)
        for y in range(int(top), 208):
            cv.put(x, y, "o")
    backdrop_tents(cv, G, [(110, 150, 112), (400, 120, 96)])
    wagon(cv, 40, G + 2, 70, 46)
    wagon(cv, 300, G + 2, 58, 40)
    # crates and barrels
    for bx, by in ((130, G - 12), (142, G - 12), (136, G - 24)):
        cv.rect(bx, by, bx + 12, by + 12)
    cv.ellipse(392, G - 8, 7, 10)
    cv.ellipse(406, G - 7, 6, 9)
    # a picket fence
    for x in range(420, 510, 5):
        cv.rect(x, G - 16, x + 3, G + 1)
        cv.put(x + 1, G - 17, "o")
    cv.rect(420, G - 12, 510, G - 10)
    cv.rect(420, G - 6, 510, G - 4)
    # tall poles with guy ropes
    poles = [(180, 30), (250, 52), (360, 26), (20, 44)]
    for px, top in poles:
        cv.rect(px - 2, top, px + 2, G + 2)
        cv.line(px, top + 4, px - 22, G, "o")
        cv.line(px, top + 4, px + 22, G, "o")
        cv.poly([(px + 2, top), (px + 14, top + 4), (px + 2, top + 8)])
    cv.light("p")
    # a string of lamps from pole to pole
    pts = sorted(poles)
    for (xa, ta), (xb, tb) in zip(pts, pts[1:]):
        n = xb - xa
        for i in range(n + 1):
            t = i / n
            y = ta + 10 + (tb - ta) * t + 26 * 4 * t * (1 - t)
            cv.put(xa + i, y, "o")
            if i % 8 == 4:
                cv.put(xa + i, y + 1, "a" if (i // 8) % 2 else "F")
    # lanterns hanging from the poles
    for px, top in poles:
        cv.line(px + 3, top + 22, px + 8, top + 22, "o")
        lantern(cv, px + 8, top + 28)
    return cv


def ground_line(cv, G, waves=((2, 3, 0.0),)):
    for x in range(cv.w):
        top = G + sum(a * math.sin(2 * math.pi * (k * x / cv.w + ph)) for a, k, ph in waves)
        for y in range(int(top), cv.h):
            cv.put(x, y, "o")


def elephant(cv, x, base, s=1.0):
    """An elephant standing, facing left: body, head, ear, trunk to the ground, four legs."""
    cv.ellipse(x + 22 * s, base - 26 * s, 22 * s, 15 * s)
    cv.ellipse(x + 2 * s, base - 32 * s, 11 * s, 11 * s)
    cv.poly([(x - 6 * s, base - 30 * s), (x - 10 * s, base - 12 * s), (x - 9 * s, base - 2 * s),
             (x - 5 * s, base - 2 * s), (x - 4 * s, base - 14 * s), (x + 2 * s, base - 26 * s)])
    for lx in (6, 14, 28, 36):
        cv.rect(x + lx * s, base - 16 * s, x + (lx + 7) * s, base)
    cv.line(x + 44 * s, base - 30 * s, x + 47 * s, base - 16 * s)


def cage_wagon(cv, x, base, w=70, h=44, eyes="F"):
    top = base - h
    cv.rect(x - 3, top, x + w + 3, top + 6)                       # the roof
    cv.rect(x, top + 6, x + w, top + 9)
    cv.rect(x, base - 14, x + w, base - 9)                         # the floor
    for bx in range(x, x + w + 1, 6):                              # bars
        cv.rect(bx, top + 6, bx + 2, base - 12)
    for wx in (x + 12, x + w - 12):
        cv.ellipse(wx, base - 6, 7, 7)
    cv.put(x + w // 2 - 4, top + 20, eyes)                         # eyes in the dark
    cv.put(x + w // 2 + 1, top + 20, eyes)


def stable_tent(cv, x0, x1, base, h):
    """The menagerie's long stable tent: a ridge roof on a row of poles, its sides rolled up, a
    scalloped edge along the eaves."""
    ridge, eave = base - h, base - h * 0.5
    cv.poly([(x0, eave), (x0 + 30, ridge), (x1 - 30, ridge), (x1, eave)])
    for x in range(int(x0), int(x1) + 1):
        d = 3 * math.sin(math.pi * ((x - x0) % 12) / 12)
        for y in range(int(eave), int(eave + 2 + d)):
            cv.put(x, y, "o")
    for px in range(int(x0) + 6, int(x1), 34):
        cv.rect(px, ridge + 4, px + 3, base)
    cv.rect(x0 + 30, ridge - 10, x0 + 32, ridge)
    cv.rect(x1 - 32, ridge - 10, x1 - 30, ridge)
    for fx in (x0 + 32, x1 - 30):
        cv.poly([(fx, ridge - 10), (fx + 8, ridge - 8), (fx, ridge - 6)])
    for x in range(int(x0) + 2, int(x1) - 1):  # the canvas in broad stripes, a shade lighter
        for y in range(int(ridge) + 3, int(eave)):
            if cv.get(x, y) == "o" and (int(x + (y - ridge) * 0.4) // 10) % 2 == 0 and dither(x, y, 0.5):
                cv.put(x, y, "p")
    for x in range(int(x0), int(x1) + 1):  # its valance
        d = 3 * math.sin(math.pi * ((x - x0) % 12) / 12)
        cv.put(x, eave + 1 + d, "n")


def near_menagerie():
    """The menagerie: cage wagons with eyes in the dark, an elephant, hay and a trough."""
    G = 134
    cv = Canvas(512, 208, wrap=True)
    ground_line(cv, G, ((2, 2, 0.3),))
    stable_tent(cv, 60, 470, G + 2, 96)
    cage_wagon(cv, 20, G + 2, 76, 64)
    elephant(cv, 140, G + 2, 1.7)
    cage_wagon(cv, 250, G + 2, 64, 58)
    cage_wagon(cv, 384, G + 2, 84, 70)
    for hx, hy in ((330, G - 10), (344, G - 10), (337, G - 20)):    # hay bales
        cv.rect(hx, hy, hx + 14, hy + 10)
    cv.rect(480, G - 8, 508, G)                                     # a trough
    cv.rect(478, G - 10, 510, G - 8)
    for px, top in ((120, 40), (232, 48), (490, 36)):              # lamp poles
        cv.rect(px - 2, top, px + 2, G + 2)
        cv.rect(px - 6, top, px + 6, top + 2)
    cv.light("p")
    # the hay catches a little light, and lanterns hang from the poles
    for hx, hy in ((330, G - 10), (344, G - 10), (337, G - 20)):
        cv.rect(hx + 1, hy + 1, hx + 13, hy + 2, "F")
    for px, top in ((120, 40), (232, 48), (490, 36)):
        lantern(cv, px - 5, top + 7)
        lantern(cv, px + 5, top + 7)
    return cv


def near_bigtop():
    """Inside the big top: the canvas walls in stripes, king poles, rigging with a trapeze and its
    platform, and tiers of seats full of the crowd under the lamps."""
    G = 198
    cv = Canvas(512, 272, wrap=True)
    # the canvas: dark stripes of plum and indigo from the roof down
    for y in range(0, 272):
        for x in range(512):
            cv.put(x, y, "p" if (x // 16) % 2 == 0 else "i")
    for x in range(512):                                          # the lamp-lit valance
        d = int(4 * math.sin(math.pi * (x % 16) / 16))
        for y in range(40, 44 + d):
            cv.put(x, y, "n")
        if x % 8 == 0:
            cv.put(x, 42, "F")
    # the king poles and the rigging from them
    for px in (96, 352):
        cv.rect(px - 3, 0, px + 3, G + 4, "k")
        for dx in (-90, -50, 50, 90):
            cv.line(px, 20, px + dx, 120, "k")
        cv.rect(px - 14, 110, px + 14, 113, "k")                   # the platform
        cv.rect(px - 12, 113, px - 10, 120, "k")
        cv.rect(px + 10, 113, px + 12, 120, "k")
    # a trapeze between them
    cv.line(210, 44, 214, 150, "k")
    cv.line(238, 44, 234, 150, "k")
    cv.rect(212, 150, 237, 152, "k")

    # the tiers of seats rising from the ring to the walls, each step's edge catching the light,
    # the crowd's heads along them, a few lit by the lamps
    def tier_top(x):
        t = abs(((x + 128) % 256) - 128) / 128                     # 0 at the middle of a stand, 1 at its ends
        top = G - 56 + int(56 * t)
        return top - top % 8

    for x in range(512):
        for y in range(tier_top(x), 272):
            cv.put(x, y, "o")
        for ty in range(tier_top(x), G + 8, 8):
            cv.put(x, ty, "p")
    for x in range(0, 512, 5):
        for ty in range(tier_top(x), G + 8, 8):
            if (x * 7 + ty) % 3:
                cv.ellipse(x + 2, ty - 2, 2, 2.2, "o")
                cv.put(x + 1, ty - 4, "n" if (x + ty) % 7 == 0 else "p")
    # lamps hung along the rigging
    for px in (96, 352):
        for dx in (-90, -50, 50, 90):
            lantern(cv, px + dx * 0.6, 20 + 100 * 0.6 + 3, "F", "n")
    return cv


def caravan(cv, x, base, w=76, h=42, lit=("F", "a")):
    top = base - h
    cv.rect(x + 6, top, x + w - 6, base - 8)
    cv.ellipse(x + 8, top + 10, 8, 10)
    cv.ellipse(x + w - 8, top + 10, 8, 10)
    cv.rect(x, top + 10, x + w, base - 8)
    cv.rect(x + 10, top - 3, x + 22, top)                          # the chimney pipe
    cv.rect(x + 14, top - 8, x + 17, top - 3)
    wheel_x = x + w // 2
    cv.ellipse(wheel_x, base - 6, 7, 7)
    cv.line(x + w, base - 12, x + w + 14, base - 4)               # the tow bar
    return [(x + 12, top + 12, x + 24, top + 22, lit[0]), (x + w - 26, top + 12, x + w - 14, top + 22, lit[1])]


def water_tower(cv, x, base):
    """A water tank on four splayed legs, with its ladder."""
    cv.rect(x - 18, base - 118, x + 18, base - 84)
    cv.ellipse(x, base - 118, 18, 5)
    cv.poly([(x - 20, base - 122), (x, base - 134), (x + 20, base - 122)])
    for lx, dx in ((-16, -8), (-6, -3), (6, 3), (16, 8)):
        cv.line(x + lx, base - 84, x + lx + dx, base, "o", 2)
    for y in range(int(base - 80), int(base), 14):
        cv.line(x - 14, y, x + 14, y + 10, "o")
        cv.line(x + 14, y, x - 14, y + 10, "o")


def near_yard():
    """The trailer yard: caravans with their windows lit, a water tower, wires, a washing line,
    barrels and a fire."""
    G = 134
    cv = Canvas(512, 208, wrap=True)
    ground_line(cv, G, ((1.5, 4, 0.1),))
    water_tower(cv, 262, G + 2)
    for px, top in ((100, 24), (330, 30), (470, 20)):                # poles with wires between
        cv.rect(px - 1, top, px + 2, G + 2)
        cv.rect(px - 8, top + 4, px + 9, top + 6)
    for (xa, ta), (xb, tb) in (((100, 24), (330, 30)), ((330, 30), (470, 20)), ((470, 20), (612, 24))):
        for wire in (0, 5):
            for i in range(xb - xa + 1):
                t = i / (xb - xa)
                cv.put(xa + i, ta + 5 + wire + (tb - ta) * t + 14 * 4 * t * (1 - t), "o")
    windows = []
    windows += caravan(cv, 10, G + 2, 84, 62)
    windows += caravan(cv, 190, G + 2, 70, 54, ("a", "n"))
    windows += caravan(cv, 350, G + 2, 96, 66, ("n", "F"))
    for bx in (120, 132, 300):                                     # barrels
        cv.ellipse(bx, G - 8, 6, 9)
    # the washing line between two poles, shirts and a striped costume on it
    cv.rect(150, 60, 153, G + 2)
    for i in range(0, 100):
        t = i / 100
        y = 62 + 8 * t + 12 * 4 * t * (1 - t)
        cv.put(152 + i, y, "o")
        if i % 24 == 10:
            cv.rect(152 + i - 4, y, 152 + i + 5, y + 10)
            cv.rect(152 + i - 6, y, 152 + i + 7, y + 3)
    cv.light("p")
    for x0, y0, x1, y1, c in windows:
        cv.rect(x0, y0, x1, y1, c)
        cv.rect(x0 + 5, y0, x0 + 6, y1, "o")
    # a camp fire between the caravans, its glow on the ground
    cv.ellipse(470, G - 2, 12, 3, "n")
    cv.poly([(464, G - 1), (470, G - 12), (476, G - 1)], "a")
    cv.poly([(467, G - 1), (470, G - 7), (473, G - 1)], "y")
    return cv


LAYERS = [
    ("circus_far", far_sky,
     "World two's far sky, behind everything: night from the top (indigo i, the camera's backdrop\n"
     "# of world two, so the sky has no edge) through deep blue u and violet V to a plum glow p over\n"
     "# the lot, ordered-dithered between the bands, with stars and a low full moon. On the far hills\n"
     "# the big top stands over the tents in front of it and glows from inside (its roof's stripes\n"
     "# o / n, its walls n / F, its doorway a / y, lamps y along its eaves), small tents n / o beside\n"
     "# it, and at the lot's far end a smaller big top among more small tents; the variants recolour\n"
     "# only the sky. 1024 x 272 px (17 tiles), one moon in a repeat longer than the widest view,\n"
     "# repeating across without a seam.",
     [("circus_far_dusk", "u=V V=r p=a", "a rose and amber dusk behind the gate"),
      ("circus_far_storm", "u=i V=m p=A", "a clouded night, grey on the horizon"),
      ("circus_far_ember", "u=p V=n p=R", "an ember glow over the ring of fire and the cannons"),
      ("circus_far_midnight", "u=i V=u p=V", "the deep midnight of the parade")]),
    ("circus_mid", mid_tents,
     "World two's middle distance: a back row of tent tops in indigo i, and in front of it a row\n"
     "# of striped tents in plum p and violet V, their flaps lit n, flags F on their poles, bunting\n"
     "# R / F / u strung from peak to peak. 512 x 256 px (16 tiles), its lowest rows solid so it can\n"
     "# stand on the bottom of the view.",
     [("circus_mid_dusk", "V=n i=p", "plum and red-brown under the dusk"),
      ("circus_mid_storm", "V=D p=A i=o", "grey under the clouds"),
      ("circus_mid_ember", "V=R p=n i=p", "red in the fire's glow"),
      ("circus_mid_midnight", "V=u p=i i=o", "blue at midnight")]),
    ("circus_near", lambda: near_lot(random.Random("circus_near")),
     "World two's near layer: painted wagons with lit windows, a stack of crates, barrels, a picket\n"
     "# fence and tall poles with guy ropes, pennants, hanging lanterns a / F and a string of lamps\n"
     "# between them, all in the outline dark o lit along the tops in plum p. Its own ground line runs\n"
     "# about 74 px above its bottom. 512 x 208 px (13 tiles).",
     []),
    ("circus_near_menagerie", near_menagerie,
     "The menagerie's near layer: the long stable tent on its poles, cage wagons with eyes F\n"
     "# glinting in their dark, an elephant, bales of hay, a trough, lamp poles with lanterns, in the\n"
     "# outline dark o lit along the tops in plum p. Its ground line runs about 74 px above its\n"
     "# bottom. 512 x 208 px (13 tiles).",
     []),
    ("circus_near_bigtop", near_bigtop,
     "Inside the big top, a near layer for the levels under its canvas: the walls in dark stripes\n"
     "# p / i under a lamp-lit valance n / F, two king poles with their rigging, platforms and a\n"
     "# trapeze in black k, tiers of seats o with their edges lit p, full of the crowd's heads. The\n"
     "# ring's floor runs 74 px above its bottom. 512 x 272 px (17 tiles), solid from top to bottom\n"
     "# so no sky shows through it; its top row repeats upward (a map's top=repeat).",
     [("circus_near_bigtop_red", "i=n n=R", "the canvas red in the ring of fire's glow")]),
    ("circus_near_yard", near_yard,
     "The trailer yard's near layer: caravans with stove pipes and lit windows F / a, barrels, a\n"
     "# water tower, poles with wires sagging between them, a washing line hung with shirts and\n"
     "# costumes, a camp fire a / y, in the outline dark o lit along the tops in plum p. Its ground\n"
     "# line runs about 74 px above its bottom. 512 x 208 px (13 tiles).",
     []),
]


def write_layers():
    for name, draw, about, variants in LAYERS:
        cv = draw()
        lines = [f"# {about}",
                 "# Drawn by tools/pixelart/circus_art.py: change the drawing there and run it again.",
                 f"# Cut in tiles (a Tiled tileset of {cv.w // 16} columns). Pivot at the top left.",
                 f"sheet {name}", f"cell {cv.w} {cv.h}", "pivot 0 0", ""]
        if variants:
            lines.append("# Palette variants for the levels' own light:")
            for vname, remap, about_v in variants:
                lines.append(f"#   {vname}: {about_v}")
            for vname, remap, _ in variants:
                lines.append(f"variant {vname} {remap}")
            lines.append("")
        lines += ["frame 1", cv.text(), ""]
        with open(os.path.join(ART, "Backgrounds", name + ".art"), "w") as f:
            f.write("\n".join(lines))
        write_tileset(name, f"Backgrounds/{name}", cv.w, cv.h)
        for vname, _, _ in variants:
            write_tileset(vname, f"Backgrounds/{vname}", cv.w, cv.h)



# --- the decorations -------------------------------------------------------------------------------

def piece(tw, th):
    return Canvas(tw * 16, th * 16)


def striped(cv, x, y, xc, lit_side=True, a=("r", "h"), b=("R", "z"), k=0):
    """The colour of a red and white stripe k at x: lit left of the middle xc, shaded right."""
    pair = a if x < xc else b
    return pair[k % 2]


def d_tent(w=5, h=4, tall=1.0):
    cv = piece(w, h)
    W, H = cv.w, cv.h
    xc = W / 2
    top = 4
    eave = int(H * 0.46)
    base = H
    # the roof: stripes running up to the peak
    for y in range(top, eave + 1):
        t = (y - top) / (eave - top)
        half = (W / 2 - 2) * (t ** 0.8) + 1
        for x in range(int(xc - half), int(xc + half)):
            k = int((x + 0.5 - xc) / (y - top + 3) * 5 + 100)
            cv.put(x, y, striped(cv, x, y, xc, k=k))
    # the wall, in wide stripes, shaded right of the middle
    for y in range(eave, base - 1):
        for x in range(3, W - 3):
            k = int((x - 3) // 7)
            cv.put(x, y, striped(cv, x, y, xc + 6, k=k))
    # the valance: gold scallops along the eaves
    for x in range(2, W - 2):
        d = int(2.5 * math.sin(math.pi * ((x - 2) % 8) / 8))
        for y in range(eave - 1, eave + 1 + d):
            cv.put(x, y, "y" if x < xc else "F")
        cv.put(x, eave - 2, "a")
    # the doorway: its flaps tied back, the warm light inside
    dw = 9
    cv.poly([(xc - dw, base - 1), (xc - 2, eave + 4), (xc + 2, eave + 4), (xc + dw, base - 1)], "a")
    cv.poly([(xc - dw + 4, base - 1), (xc - 1, eave + 9), (xc + 1, eave + 9), (xc + dw - 4, base - 1)], "y")
    for side in (-1, 1):
        cv.poly([(xc + side * dw, base - 1), (xc + side * 2, eave + 4), (xc + side * (dw + 3), base - 1)],
                "h" if side < 0 else "z")
    # the pole's tip and its pennant
    cv.line(xc, 0, xc, top, "b")
    cv.poly([(xc + 1, 0), (xc + 8, 2), (xc + 1, 4)], "y")
    cv.outline()
    return cv


def d_bunting(part, kind="flags"):
    cv = piece(1, 1)
    x0 = 8 if part in ("l", "1") else 0
    x1 = 8 if part in ("r", "1") else 16
    cols = ["R", "y", "c", "w"] if kind == "flags" else ["R", "a"]
    for x in range(16):
        if x0 <= x < x1 or (part == "1"):
            pass
    # the line sags a little in every cell, from 3 at its ends to 5 in the middle
    ys = [3 + round(2 * math.sin(math.pi * x / 16)) for x in range(16)]
    for x in range(16):
        if part in ("l", "1") and x < 3:
            continue
        if part in ("r", "1") and x > 12:
            continue
        cv.put(x, ys[x], "o")
    if part in ("l", "1"):
        cv.rect(2, 1, 4, 5, "G")
    if part in ("r", "1"):
        cv.rect(12, 1, 14, 5, "G")
    if kind == "flags":
        for i, px in enumerate((4, 11) if part != "1" else (7,)):
            c = cols[(i + (0 if part != "r" else 1)) % 4]
            y = ys[px] + 1
            cv.poly([(px - 3, y), (px + 3, y), (px, y + 6)], c)
            cv.put(px - 2, y, "r" if c == "R" else "s" if c == "y" else "h")
    else:
        for px in ((4, 11) if part != "1" else (7,)):
            y = ys[px] + 1
            c = "R" if px < 8 else "a"
            cv.put(px, y, "o")
            cv.rect(px - 2, y + 1, px + 3, y + 6, c)
            cv.rect(px - 1, y + 2, px + 2, y + 5, "t" if c == "a" else "r")
            cv.put(px, y + 3, "y" if c == "a" else "s")
            cv.put(px, y + 6, "F")
    cv.outline()
    return cv


def d_pole():
    cv = piece(1, 4)
    for y in range(6, 64):
        for x in range(6, 10):
            k = ((y + x) // 4) % 2
            cv.put(x, y, ("r" if x < 8 else "R") if k else ("h" if x < 8 else "z"))
    cv.ellipse(8, 5, 2.5, 2.5, "y")
    cv.put(7, 4, "s")
    cv.poly([(9, 1), (15, 3), (9, 6)], "R")
    cv.rect(5, 61, 11, 64, "b")
    cv.outline()
    return cv


def wheel(cv, x, y, r):
    cv.ellipse(x, y, r, r, "n")
    cv.ellipse(x, y, r - 1.5, r - 1.5, ".")
    for a in range(0, 360, 45):
        cv.line(x, y, x + (r - 1) * math.cos(math.radians(a)), y + (r - 1) * math.sin(math.radians(a)), "F")
    cv.ellipse(x, y, 1.5, 1.5, "y")


def d_wagon():
    cv = piece(4, 3)
    W, H = cv.w, cv.h
    # the body, red with gold trim, on a dark chassis
    cv.rect(4, 12, W - 6, H - 11, "R")
    cv.rect(4, 12, 6, H - 11, "r")
    cv.rect(4, 12, W - 6, 14, "y")
    cv.rect(4, H - 13, W - 6, H - 11, "F")
    for x in range(9, W - 10, 12):  # gold scrolls on its side
        cv.put(x, 18, "y")
        cv.put(x + 1, 17, "y")
        cv.put(x + 2, 18, "y")
    # the arched roof over its eaves
    for y in range(2, 12):
        for x in range(2, W - 3):
            if ((x + 0.5 - (W / 2 - 1)) / (W / 2 - 3)) ** 2 + ((y + 0.5 - 12) / 10) ** 2 <= 1:
                cv.put(x, y, "n")
    cv.light("b", "n", left=False)
    cv.rect(1, 10, W - 2, 12, "b")
    cv.rect(1, 11, W - 2, 12, "n")
    cv.rect(4, 12, W - 6, 14, "y")
    # a round window, lit, and a door with its step
    cv.ellipse(20, 25, 5, 5, "F")
    cv.ellipse(20, 25, 3.5, 3.5, "a")
    cv.rect(19, 22, 21, 28, "y")
    cv.rect(38, 17, 48, H - 13, "n")
    cv.rect(39, 18, 47, 26, "p")
    cv.put(46, 28, "y")
    cv.rect(36, H - 11, 50, H - 9, "b")
    # the chassis and wheels
    cv.rect(6, H - 11, W - 8, H - 8, "o")
    wheel(cv, 14, H - 7, 6.5)
    wheel(cv, W - 16, H - 7, 6.5)
    cv.line(W - 7, H - 10, W - 1, H - 4, "b")
    cv.outline()
    return cv


def d_cage():
    cv = piece(3, 2)
    W, H = cv.w, cv.h
    cv.rect(3, 4, W - 3, 8, "R")  # the roof, with a gold trim
    cv.rect(3, 4, W - 3, 5, "r")
    cv.rect(2, 7, W - 2, 9, "y")
    cv.rect(4, 9, W - 4, H - 9, "p")  # the dark inside
    # something in there: two eyes and a striped back
    cv.rect(30, 16, 32, 17, "y")
    cv.rect(34, 16, 36, 17, "y")
    for x in range(10, 26, 3):
        cv.line(x, 18, x + 1, 20, "o")
    for x in range(5, W - 4, 4):  # bars
        cv.rect(x, 9, x + 1, H - 9, "G")
    cv.rect(4, H - 10, W - 4, H - 8, "F")
    cv.rect(3, 9, 5, H - 9, "R")
    cv.rect(W - 5, 9, W - 3, H - 9, "R")
    cv.rect(4, H - 8, W - 4, H - 6, "o")
    wheel(cv, 11, H - 5, 4.5)
    wheel(cv, W - 12, H - 5, 4.5)
    cv.outline()
    return cv


def d_booth():
    cv = piece(2, 3)
    W, H = cv.w, cv.h
    cv.rect(4, 20, W - 4, H - 1, "b")  # the wooden booth
    cv.rect(4, 20, 6, H - 1, "t")
    for y in range(24, H - 1, 5):
        cv.rect(6, y, W - 4, y + 1, "n")
    cv.rect(8, 24, W - 8, 33, "a")  # the lit window and its counter
    cv.rect(9, 25, W - 9, 32, "y")
    cv.rect(7, 33, W - 7, 35, "t")
    # the striped awning
    for x in range(2, W - 2):
        k = (x - 2) // 4
        for y in range(14, 20):
            cv.put(x, y, ("r" if x < W / 2 else "R") if k % 2 == 0 else ("h" if x < W / 2 else "z"))
        if (x - 2) % 4 < 3:
            cv.put(x, 20, "R" if k % 2 == 0 else "z")
    # its sign with a star
    cv.rect(6, 4, W - 6, 13, "R")
    cv.rect(7, 5, W - 7, 12, "r")
    cx = W // 2
    for dx, dy in ((0, -2), (-1, -1), (0, -1), (1, -1), (-2, 0), (-1, 0), (0, 0), (1, 0), (2, 0), (-1, 1), (1, 1)):
        cv.put(cx + dx, 8 + dy, "y")
    cv.rect(8, 11, 10, 14, "F")
    cv.rect(W - 10, 11, W - 8, 14, "F")
    cv.outline()
    return cv


def d_posters():
    cv = piece(2, 2)
    W, H = cv.w, cv.h
    cv.rect(4, 22, 6, H, "n")  # legs
    cv.rect(W - 6, 22, W - 4, H, "n")
    cv.rect(2, 3, W - 2, 23, "b")  # the board
    cv.rect(2, 3, W - 2, 4, "t")
    # a tiger's poster: amber with stripes and eyes
    cv.rect(4, 6, 15, 21, "a")
    for y in range(7, 21, 3):
        cv.line(4, y, 7, y + 1, "o")
        cv.line(14, y, 11, y + 1, "o")
    cv.put(8, 11, "w")
    cv.put(11, 11, "w")
    cv.put(9, 14, "R")
    cv.put(10, 14, "R")
    # the strong man's: blue with a gold star and a weight
    cv.rect(17, 6, W - 4, 21, "B")
    cv.rect(17, 6, W - 4, 7, "c")
    cv.line(19, 16, W - 6, 16, "D")
    cv.rect(19, 14, 21, 19, "G")
    cv.rect(W - 8, 14, W - 6, 19, "G")
    for dx, dy in ((0, -2), (-1, -1), (0, -1), (1, -1), (-2, 0), (-1, 0), (0, 0), (1, 0), (2, 0), (-1, 1), (1, 1)):
        cv.put(23 + dx, 10 + dy, "y")
    cv.outline()
    return cv


def d_kerb(part):
    cv = piece(1, 1)
    x0 = 2 if part in ("l", "1") else 0
    x1 = 14 if part in ("r", "1") else 16
    for x in range(x0, x1):
        for y in range(10, 16):
            k = ((x + 16 - y) // 3) % 2
            cv.put(x, y, "h" if k else "R")
        cv.put(x, 9, "y")
        cv.put(x, 10, "F" if x % 4 == 0 else "y")
    cv.outline()
    if part not in ("l", "1"):
        cv.recolour("o", ".", lambda x, y: x == 0 and y > 8)
    if part not in ("r", "1"):
        cv.recolour("o", ".", lambda x, y: x == 15 and y > 8)
    return cv


def d_fence(part):
    """A rope barrier: brass posts with a red rope sagging between them."""
    cv = piece(1, 1)
    cv.rect(7, 7, 9, 16, "F")
    cv.put(7, 7, "y")
    cv.rect(7, 8, 8, 15, "y")
    cv.ellipse(8, 6, 2, 2, "y")
    cv.rect(5, 14, 11, 16, "F")
    for x in range(16):
        if part == "1" or (part == "l" and x < 9) or (part == "r" and x > 7):
            continue
        d = abs(x - 8) if True else 0
        y = 8 + round(3 * math.sin(math.pi * ((x + 8) % 16) / 16))
        cv.put(x, y, "R")
        cv.put(x, y + 1, "p")
    cv.outline()
    for part_side, col in (("l", 0), ("r", 15)):
        pass
    if part in ("m", "r"):
        cv.recolour("o", ".", lambda x, y: x == 0)
    if part in ("m", "l"):
        cv.recolour("o", ".", lambda x, y: x == 15)
    return cv


def d_small(kind):
    cv = piece(1, 1)
    if kind == "tuft":  # a tuft of straw
        for x0, x1, top, c in ((4, 2, 6, "t"), (6, 5, 4, "y"), (8, 9, 3, "t"), (10, 12, 5, "y"), (12, 14, 8, "t"),
                               (7, 7, 5, "F"), (9, 11, 7, "F")):
            cv.line(x0 + 1, 15, x1, top, c)
    elif kind == "tuft_small":
        for x0, x1, top, c in ((6, 5, 10, "t"), (8, 8, 9, "y"), (10, 11, 11, "t"), (7, 7, 11, "F")):
            cv.line(x0, 15, x1, top, c)
    elif kind == "flowers":  # a striped popcorn box, spilling
        for x in range(5, 12):
            for y in range(8, 16):
                cv.put(x, y, ("w" if x < 9 else "h") if (x - 5) // 2 % 2 == 0 else ("r" if x < 9 else "R"))
        for x, y in ((5, 7), (6, 6), (7, 7), (8, 6), (9, 6), (10, 7), (11, 7), (7, 5), (9, 5), (13, 15), (3, 15)):
            cv.put(x, y, "s" if (x + y) % 3 else "w")
    elif kind == "heather":  # a coil of rope
        cv.ellipse(8, 12.5, 6, 3.5, "b")
        cv.ellipse(8, 12.5, 4.5, 2.2, "t")
        cv.ellipse(8, 12.5, 3, 1.3, "n")
        cv.line(12, 11, 15, 15, "t")
    elif kind == "stone":  # a sandbag
        cv.ellipse(8, 12.5, 6, 3.5, "t")
        cv.ellipse(7, 11.5, 3.5, 1.5, "s")
        cv.rect(8, 9, 9, 11, "b")
        cv.rect(9, 13, 14, 16, "F")
        cv.ellipse(8, 12.5, 6, 3.5, ".") if False else None
    elif kind == "mushroom":  # a juggling pin
        cv.ellipse(8, 12, 3, 4, "w")
        cv.rect(7, 5, 10, 9, "w")
        cv.ellipse(8.5, 4.5, 1.8, 1.8, "w")
        cv.rect(7, 9, 10, 10, "R")
        cv.rect(9, 10, 11, 15, "h")
        cv.put(7, 11, "w")
    elif kind == "sign":  # a small red board on a post, a gold star on it
        cv.rect(7, 9, 9, 16, "b")
        cv.rect(7, 9, 8, 16, "t")
        cv.rect(2, 2, 14, 10, "R")
        cv.rect(2, 2, 14, 3, "r")
        cv.rect(2, 9, 14, 10, "p")
        for dx, dy in ((0, -2), (-1, -1), (0, -1), (1, -1), (-2, 0), (-1, 0), (0, 0), (1, 0), (2, 0), (-1, 1), (1, 1)):
            cv.put(8 + dx, 6 + dy, "y")
    elif kind == "grave":  # the elephant's stool: a drum of red with gold rims and a star
        cv.rect(3, 7, 13, 16, "R")
        cv.rect(3, 7, 5, 16, "r")
        cv.ellipse(8, 7, 5.5, 2, "y")
        cv.ellipse(8, 7, 3.5, 1, "s")
        cv.rect(3, 14, 13, 15, "F")
        cv.put(9, 10, "y")
        cv.put(8, 11, "y")
        cv.put(9, 11, "y")
        cv.put(10, 11, "y")
        cv.put(9, 12, "y")
    elif kind == "crate":
        cv.rect(2, 4, 14, 16, "b")
        cv.rect(2, 4, 14, 5, "t")
        cv.rect(2, 4, 3, 16, "t")
        cv.line(3, 15, 13, 5, "n", 2)
        cv.rect(2, 9, 14, 10, "n")
        cv.rect(4, 11, 7, 12, "R")
    elif kind == "barrel":
        cv.ellipse(8, 10, 5.5, 6.2, "b")
        cv.rect(3, 10, 14, 16, "b")
        cv.rect(3, 5, 5, 15, "t")
        for y in (6, 13):
            cv.rect(3, y, 14, y + 1, "G")
        cv.ellipse(8, 4.5, 4.5, 1.2, "n")
    elif kind == "bucket":
        cv.poly([(4, 8), (12, 8), (11, 16), (5, 16)], "G")
        cv.rect(5, 9, 6, 15, "z")
        cv.rect(4, 8, 12, 9, "c")
        cv.rect(4, 12, 12, 13, "D")
        cv.line(4, 8, 8, 4, "D")
        cv.line(8, 4, 12, 8, "D")
    elif kind == "hay":  # a bale of hay, tied
        cv.rect(1, 6, 15, 16, "a")
        cv.rect(1, 6, 15, 7, "y")
        cv.rect(1, 6, 2, 16, "y")
        for x, y in ((3, 9), (6, 11), (10, 8), (12, 12), (4, 13), (8, 14)):
            cv.put(x, y, "F")
            cv.put(x + 1, y, "t")
        cv.rect(5, 6, 6, 16, "b")
        cv.rect(10, 6, 11, 16, "b")
    cv.outline()
    return cv


def d_lantern():
    cv = piece(1, 2)
    cv.rect(7, 6, 9, 32, "n")
    cv.rect(7, 6, 8, 32, "b")
    cv.rect(5, 30, 11, 32, "n")
    cv.rect(8, 4, 13, 5, "n")  # the arm
    cv.put(12, 6, "o")
    cv.rect(10, 7, 15, 14, "F")  # the lantern, its glass lit
    cv.rect(11, 8, 14, 13, "a")
    cv.rect(12, 9, 13, 12, "y")
    cv.rect(10, 14, 15, 15, "n")
    cv.rect(11, 6, 14, 7, "R")
    cv.outline()
    return cv


def d_big_top():
    cv = piece(7, 5)
    W, H = cv.w, cv.h
    peaks = [W * 0.34, W * 0.66]
    top, eave, base = 8, 42, H
    for x in range(4, W - 4):
        d = min(abs(x + 0.5 - p) for p in peaks)
        if peaks[0] < x < peaks[1]:
            ry = top + 5 * math.sin(math.pi * (x - peaks[0]) / (peaks[1] - peaks[0]))
        else:
            ry = top + (eave - top) * min(d / (W * 0.34 - 4), 1) ** 1.3
        for y in range(int(ry), eave):
            p = min(peaks, key=lambda q: abs(x - q))
            k = int((x + 0.5 - p) / (y - top + 6) * 7 + 100)
            cv.put(x, y, striped(cv, x, y, W * 0.55, k=k))
    for y in range(eave, base - 1):
        for x in range(8, W - 8):
            cv.put(x, y, striped(cv, x, y, W * 0.6, k=(x - 8) // 8))
    for x in range(4, W - 4):
        dd = int(3 * math.sin(math.pi * ((x - 4) % 10) / 10))
        for y in range(eave - 1, eave + 1 + dd):
            cv.put(x, y, "y" if x < W * 0.6 else "F")
        if x % 4 == 0:
            cv.put(x, eave - 2, "y")
    xc = W / 2
    cv.poly([(xc - 12, base - 1), (xc - 3, eave + 6), (xc + 3, eave + 6), (xc + 12, base - 1)], "a")
    cv.poly([(xc - 7, base - 1), (xc - 1, eave + 12), (xc + 1, eave + 12), (xc + 7, base - 1)], "y")
    for p in peaks:
        cv.line(p, 0, p, top, "b")
        cv.poly([(p + 1, 0), (p + 9, 2), (p + 1, 5)], "y" if p < xc else "R")
    cv.outline()
    return cv


# The decorations' frames: (name, drawing) in tile-id order; a drawing bigger than one tile is cut
# into NAME-xC-yR frames, a run is NAME_l, NAME_m, NAME_r and NAME_1.
DECO_PIECES = [
    ("tuft", lambda: d_small("tuft")), ("tuft_small", lambda: d_small("tuft_small")),
    ("flowers", lambda: d_small("flowers")), ("heather", lambda: d_small("heather")),
    ("stone", lambda: d_small("stone")), ("mushroom", lambda: d_small("mushroom")),
    ("sign", lambda: d_small("sign")), ("grave", lambda: d_small("grave")),
    ("crate", lambda: d_small("crate")), ("barrel", lambda: d_small("barrel")),
    ("bucket", lambda: d_small("bucket")), ("hay", lambda: d_small("hay")),
    ("fence_l", lambda: d_fence("l")), ("fence_m", lambda: d_fence("m")), ("fence_r", lambda: d_fence("r")),
    ("fence_1", lambda: d_fence("1")),
    ("kerb_l", lambda: d_kerb("l")), ("kerb_m", lambda: d_kerb("m")), ("kerb_r", lambda: d_kerb("r")),
    ("kerb_1", lambda: d_kerb("1")),
    ("bunting_l", lambda: d_bunting("l")), ("bunting_m", lambda: d_bunting("m")),
    ("bunting_r", lambda: d_bunting("r")), ("bunting_1", lambda: d_bunting("1")),
    ("lights_l", lambda: d_bunting("l", "lights")), ("lights_m", lambda: d_bunting("m", "lights")),
    ("lights_r", lambda: d_bunting("r", "lights")), ("lights_1", lambda: d_bunting("1", "lights")),
    ("lantern", d_lantern), ("pole", d_pole), ("tent", d_tent), ("cage", d_cage), ("wagon", d_wagon),
    ("booth", d_booth), ("posters", d_posters), ("bigtop", d_big_top),
]

DECO_HEADER = """\
# World two's decorations: the circus lot's things, standing on the bottom row of their cells so that
# they sit on the ground tile below them (the strings of flags and lamps hang from the top of theirs).
# For a layer that does not collide ("Deco"). A Tiled tileset of 8 columns, in tile-id order:
#   the built-in characters' frames in circus dress: tuft and tuft_small (straw), flowers (a popcorn
#   box), heather (a coil of rope), stone (a sandbag), mushroom (a juggling pin), sign (a red board
#   with a star), grave (the elephant's stool), crate, barrel, lantern (a post with a lit lantern,
#   2 tall), fence_ (a rope barrier of brass posts and red rope, a run);
#   the circus's own: bucket, hay (a bale), kerb_ (a sawdust ring's low striped kerb, a run),
#   bunting_ (a string of pennants, a run), lights_ (a string of paper lanterns, a run), pole (a
#   striped tent pole with a pennant, 4 tall), tent (5 x 4), cage (an animal cage on wheels with
#   eyes in its dark, 3 x 2), wagon (a painted wagon with a lit window, 4 x 3), booth (the ticket
#   booth, 2 x 3), posters (a board of posters, 2 x 2), bigtop (the big top, 7 x 5).
# A piece bigger than a tile is cut in frames NAME-xC-yR (column C, row R from its top left); a run
# has NAME_l, NAME_m, NAME_r and NAME_1 (alone). tools/levels/ascii2tmj.py's DECO table gives them
# their characters. Drawn by tools/pixelart/circus_art.py: change the drawing there and run it again.
sheet circus_deco
kind tileset
cell 16 16
columns 8
"""


def write_deco():
    lines = [DECO_HEADER.rstrip("\n"), ""]
    count = 0
    for name, draw in DECO_PIECES:
        cv = draw()
        tw, th = cv.w // 16, cv.h // 16
        for ty in range(th):
            for tx in range(tw):
                frame = name if tw == th == 1 else f"{name}-x{tx}-y{ty}"
                lines.append(f"frame {frame}")
                for y in range(16):
                    lines.append("".join(cv.px[ty * 16 + y][tx * 16:tx * 16 + 16]))
                lines.append("")
                count += 1
    with open(os.path.join(ART, "Tiles", "circus_deco.art"), "w") as f:
        f.write("\n".join(lines))
    write_tileset("circus_deco", "Tiles/circus_deco", 128, (count + 7) // 8 * 16)


# --- the circus's dress of the level's things --------------------------------------------------------

def star(cv, cx, cy, c="y", heart=None):
    for dx, dy in ((0, -2), (-1, -1), (0, -1), (1, -1), (-2, 0), (-1, 0), (0, 0), (1, 0), (2, 0), (-1, 1), (1, 1),
                   (-2, 2), (2, 2)):
        cv.put(cx + dx, cy + dy, c)
    if heart:
        cv.put(cx, cy, heart)


def door_frame(open_):
    """The circus's door: a red arch with gilt trim round two striped curtains; open_ parts them
    on the warm light of the room behind."""
    cv = Canvas(32, 48)
    inside = lambda x, y, cx, top, r, x0, x1: x0 <= x <= x1 and (y >= top or (x + 0.5 - cx) ** 2 + (y + 0.5 - top) ** 2 <= r * r)
    for y in range(0, 45):
        for x in range(32):
            if inside(x, y, 16, 15, 14.5, 1, 30) and y >= 1:
                cv.put(x, y, "r" if x < 4 else "R")
    for y in range(0, 45):
        for x in range(32):
            if inside(x, y, 16, 16, 10.5, 6, 25) and y >= 5:
                trim = ("y" if y < 12 else "a") if x < 16 else ("a" if y < 10 else "F")
                cv.put(x, y, trim if not inside(x, y, 16, 17, 9.5, 7, 24) else ".")
    for y in range(6, 45):  # the curtains
        for x in range(7, 25):
            if not inside(x, y, 16, 17, 9.5, 7, 24):
                continue
            k = ((x - 7) // 3) % 2
            left = x < 16
            cv.put(x, y, ("r" if left else "R") if k == 0 else ("h" if left else "z"))
    for x in range(7, 25):  # their gilt hem and the cord across
        if inside(x, 42, 16, 17, 9.5, 7, 24):
            cv.put(x, 42, "F")
    if open_:
        for y in range(12, 44):
            half = 1 + (y - 12) / 32 * 3.5
            for x in range(int(16 - half), int(16 + half) + 1):
                if inside(x, y, 16, 17, 9.5, 7, 24):
                    cv.put(x, y, "y" if abs(x + 0.5 - 16) < half - 1.2 else "a")
        for x in range(8, 24):
            cv.put(x, 45, "a" if 12 <= x <= 19 else "t")
    else:
        for y in range(12, 42):
            cv.put(15, y, "p")
            cv.put(16, y, "o")
    for x in (9, 22):  # tassels on the cords
        cv.rect(x, 28, x + 2, 32, "y")
        cv.put(x + 1, 32, "F")
    star(cv, 16, 4, "y", "w" if open_ else "s")
    cv.rect(0, 45, 32, 48, "b")  # the step
    cv.rect(0, 45, 32, 46, "t")
    if open_:
        for x in range(10, 22):
            cv.put(x, 45, "a" if 12 <= x <= 19 else "t")
    cv.rect(0, 47, 32, 48, "n")
    cv.outline()
    return cv


def checkpoint_frame(i):
    """The circus's checkpoint: a gilt star on a striped pole over an elephant's stool; frames
    1-2 asleep, 3-6 alight with sparks turning round it."""
    cv = Canvas(16, 32)
    for y in range(24, 32):  # the stool: a red drum with gilt rims
        for x in range(2, 14):
            cv.put(x, y, "r" if x < 5 else "R")
    for x in range(2, 14):
        cv.put(x, 24, "y" if i >= 3 else "F")
        cv.put(x, 30, "F")
    for y in range(12, 24):  # the pole
        cv.put(7, y, "h" if (y // 2) % 2 else "r")
        cv.put(8, y, "z" if (y // 2) % 2 else "R")
    lit = i >= 3
    body = "y" if lit else "F"
    heart = "w" if lit else ("n" if i == 1 else "a")
    for dx, dy in ((0, -4), (0, -3), (-1, -2), (0, -2), (1, -2), (-4, -1), (-3, -1), (-2, -1), (-1, -1), (0, -1),
                   (1, -1), (2, -1), (3, -1), (4, -1), (-2, 0), (-1, 0), (0, 0), (1, 0), (2, 0), (-2, 1), (-1, 1),
                   (0, 1), (1, 1), (2, 1), (-3, 2), (-2, 2), (2, 2), (3, 2)):
        cv.put(7.5 + dx, 9 + dy, body)
    cv.put(7, 8, heart)
    cv.put(8, 8, heart)
    if lit:
        cv.put(5, 6, "s")
        sparks = [(2, 4), (13, 5), (12, 13), (3, 13)]
        for k, (sx, sy) in enumerate(sparks):
            c = "y" if (k + i) % 4 == 0 else "a" if (k + i) % 4 == 1 else "F" if (k + i) % 4 == 2 else None
            if c:
                cv.put(sx, sy - (i - 3), c)
    cv.outline()
    return cv


ITEMS_DOOR = """\
# The circus's door, the dress of Items/door in world two's scenes (the same frames, the same
# cell and pivot): a red arch R (lit r) with a gilt edge y / a / F round two striped curtains
# r / R and h / z with gilt hems F and tasselled cords y, a gilt star over the arch, a wooden
# step t / b / n.
# Frames: 1 idle, the curtains closed; 2 near, parted on the warm light y / a of the room
# behind, its spill a / t on the step. 32 x 48; pivot at the bottom centre.
# Drawn by tools/pixelart/circus_art.py: change the drawing there and run it again.
sheet door_circus
cell 32 48
anim idle 1
anim near 2
"""

ITEMS_CHECKPOINT = """\
# The circus's checkpoint, the dress of Items/checkpoint in world two's scenes (the same frames,
# cell and pivot): a star on a striped pole r / R, h / z over an elephant's stool R with gilt
# rims. Frames 1-2 inactive: the star dark gold F, its heart n then a glint a; 3-6 active: the
# star alight y with a white heart w, the stool's rim gilt y, sparks y / a / F turning round it.
# 16 x 32; pivot at the bottom centre. Drawn by tools/pixelart/circus_art.py.
sheet checkpoint_circus
cell 16 32
anim inactive 1-2 fps 2
anim active 3-6 fps 8
"""


def write_items():
    lines = [ITEMS_DOOR.rstrip("\n"), ""]
    for i, open_ in ((1, False), (2, True)):
        lines += [f"frame {i}", door_frame(open_).text(), ""]
    with open(os.path.join(ART, "Items", "door_circus.art"), "w") as f:
        f.write("\n".join(lines))
    lines = [ITEMS_CHECKPOINT.rstrip("\n"), ""]
    for i in range(1, 7):
        lines += [f"frame {i}", checkpoint_frame(i).text(), ""]
    with open(os.path.join(ART, "Items", "checkpoint_circus.art"), "w") as f:
        f.write("\n".join(lines))


if __name__ == "__main__":
    which = sys.argv[1:] or ["ground", "deco", "layers", "items"]
    if "ground" in which:
        write_ground()
    if "layers" in which:
        write_layers()
    if "deco" in which:
        write_deco()
    if "items" in which:
        write_items()
