#!/usr/bin/env python3
"""Draws the first world's near background layers as text art (content/art/Backgrounds/*.art).

Each layer is a 512 x 208 picture that repeats across without a seam (every shape wraps round
its ends), its ground line about 74 px above its bottom like the moor's near woods, drawn in the
outline dark o and lit along its tops and left sides, so that it stays behind the play layer.
Run it again after changing a drawing:

    python3 tools/pixelart/near_layers.py content/art/Backgrounds
"""
import math
import os
import random
import sys

W, H = 512, 208
GROUND = 134  # the ground line's row


class Canvas:
    def __init__(self):
        self.px = [["."] * W for _ in range(H)]

    def put(self, x, y, c):
        y = int(y)
        if 0 <= y < H:
            self.px[y][int(x) % W] = c

    def get(self, x, y):
        y = int(y)
        if 0 <= y < H:
            return self.px[y][int(x) % W]
        return "."

    def rect(self, x0, y0, x1, y1, c="o"):
        for y in range(int(y0), int(y1)):
            for x in range(int(x0), int(x1)):
                self.put(x, y, c)

    def ellipse(self, cx, cy, rx, ry, c="o"):
        for y in range(int(cy - ry), int(cy + ry) + 1):
            for x in range(int(cx - rx), int(cx + rx) + 1):
                if ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0:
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
                if (ya <= y < yb) or (yb <= y < ya):
                    xs.append(xa + (y - ya) * (xb - xa) / (yb - ya))
            xs.sort()
            for a, b in zip(xs[::2], xs[1::2]):
                for x in range(int(round(a)), int(round(b)) + 1):
                    self.put(x, y, c)

    def ground(self, waves, c="o"):
        """Fills from an undulating ground line down; waves are (amplitude, periods) pairs, whole
        periods across the width so that the line meets itself at the seam."""
        for x in range(W):
            top = GROUND + sum(a * math.sin(2 * math.pi * (k * x / W + ph)) for a, k, ph in waves)
            for y in range(int(top), H):
                self.put(x, y, c)

    def light(self, lit="v", dark="o", left=True):
        """Lights a dark shape's top edge (and its left side): a pixel of `dark` with air above it,
        or to its left, takes the colour `lit`."""
        out = [row[:] for row in self.px]
        for y in range(H):
            for x in range(W):
                if self.px[y][x] != dark:
                    continue
                up = self.get(x, y - 1) == "."
                side = left and self.get(x - 1, y) == "." and self.get(x, y - 2) == "."
                if up and y > 0 or side:
                    out[y][x] = lit
        self.px = out

    def text(self):
        return "\n".join("".join(r) for r in self.px)


def fir(cv, x, base, height, width):
    for i in range(height):
        y = base - i
        half = width / 2 * (1 - i / height) * (0.75 + 0.25 * ((i // 5) % 2 == 0))
        cv.rect(x - half, y, x + half + 1, y + 1)
    cv.rect(x - 1, base, x + 2, base + 8)


def trunk(cv, x, base, top, w, lean=0.0):
    for y in range(int(top), int(base) + 1):
        off = lean * (base - y)
        cv.rect(x + off - w / 2, y, x + off + w / 2, y + 1)


# --- the moorland woods: dense trunks under a dark canopy ---------------------------------------

def woods(rng):
    cv = Canvas()
    cv.ground([(3, 2, 0.1), (2, 5, 0.4)])
    # the canopy: overlapping crowns with a ragged underside, the sky through its gaps
    for x in range(0, W, 9):
        cv.ellipse(x + rng.randint(-3, 3), rng.randint(14, 34), rng.randint(10, 18), rng.randint(7, 12))
    for x in range(0, W, 40):  # holes where the sky shows through
        cv.ellipse(x + rng.randint(0, 30), rng.randint(22, 30), rng.randint(3, 6), rng.randint(2, 4), ".")
    # the back row: thin trunks up into it, a young fir here and there
    x = 0
    while x < W:
        if rng.random() < 0.2:
            fir(cv, x, GROUND + 2, rng.randint(50, 70), rng.randint(14, 20))
        else:
            trunk(cv, x, GROUND + 4, 30, rng.choice([3, 4, 4, 5]), lean=rng.choice([-0.03, 0, 0.03]))
        x += rng.randint(14, 26)
    # the front row: thick trunks with roots and low branches
    x = 6
    while x < W - 6:
        w = rng.choice([8, 10, 12, 14])
        top = 24
        trunk(cv, x, GROUND + 6, top, w)
        for s in (-1, 1):  # roots
            cv.poly([(x + s * w / 2, GROUND - 6), (x + s * (w / 2 + 7), GROUND + 3), (x, GROUND + 3)])
        if rng.random() < 0.7:  # a branch
            s = rng.choice([-1, 1])
            by = top + rng.randint(30, 60)
            cv.line(x, by, x + s * rng.randint(14, 22), by - rng.randint(8, 14), width=2)
        x += rng.randint(34, 52)
    # ferns and undergrowth on the ground line
    for x in range(0, W, 7):
        h = rng.randint(2, 7)
        cv.ellipse(x, GROUND - 1, rng.randint(3, 6), h)
    cv.light("v")
    return cv


# --- the old churchyard: leaning stones, a yew, the church --------------------------------------

def churchyard(rng):
    cv = Canvas()
    cv.ground([(2, 1, 0.0), (2, 3, 0.3)])
    # the church: nave, tower and spire, its windows lit by a lantern inside
    cx = 300
    cv.rect(cx, 70, cx + 110, GROUND + 4)                              # nave
    cv.poly([(cx - 4, 72), (cx + 55, 40), (cx + 114, 72)])             # roof
    cv.rect(cx - 34, 40, cx + 2, GROUND + 4)                           # tower
    cv.rect(cx - 38, 36, cx + 6, 42)                                   # its parapet
    for i in range(0, 44, 6):
        cv.rect(cx - 38 + i, 32, cx - 35 + i, 36)                      # battlements
    cv.poly([(cx - 30, 34), (cx - 16, 2), (cx - 2, 34)])               # spire
    cv.rect(cx - 17, 0, cx - 15, 4)
    cv.light("v")
    for wx in (cx + 16, cx + 46, cx + 76):                            # lancet windows
        cv.rect(wx, 86, wx + 8, 110, "n")
        cv.ellipse(wx + 4, 86, 4, 4, "n")
        cv.rect(wx + 3, 88, wx + 5, 110, "F")
    cv.rect(cx - 22, 60, cx - 12, 74, "n")                             # the belfry's opening
    cv.rect(cx - 20, 110, cx - 12, GROUND + 4, "p")                     # the tower's door
    # a great yew: a dark rounded cone, heavy and low
    yx = 120
    for i, (r, yy) in enumerate([(34, 110), (30, 88), (24, 68), (16, 52), (8, 42)]):
        cv.ellipse(yx + (i % 2) * 3, yy, r, 16)
    trunk(cv, yx, GROUND + 4, 110, 8)
    # a smaller yew by the wall
    cv.ellipse(450, 112, 16, 24)
    cv.ellipse(452, 92, 10, 14)
    # the churchyard wall, low, along the back
    for x in range(0, W):
        if not (cx - 40 <= x <= cx + 112):
            cv.rect(x, GROUND - 10, x + 1, GROUND + 2)
    for x in range(0, W, 12):
        if not (cx - 40 <= x <= cx + 112):
            cv.rect(x, GROUND - 12, x + 5, GROUND - 10)
    cv.light("v")
    # leaning headstones and crosses in ash, lit dim grey
    x = 8
    while x < W:
        if cx - 44 <= x <= cx + 116:
            x += 8
            continue
        kind = rng.random()
        lean = rng.choice([-0.25, -0.15, 0.0, 0.15, 0.25])
        h = rng.randint(10, 20)
        w = rng.randint(6, 9)
        base = GROUND + 3
        if kind < 0.6:
            pts = [(x, base), (x + w, base), (x + w + lean * h, base - h), (x + lean * h, base - h)]
            cv.poly(pts, "A")
            cv.ellipse(x + w / 2 + lean * h, base - h, w / 2, 3, "A")
        elif kind < 0.85:
            cv.line(x + 3, base, x + 3 + lean * h * 1.4, base - h - 6, "A", 2)
            cv.line(x - 1 + lean * h, base - h + 1, x + 7 + lean * h, base - h + 1, "A", 1)
            cv.line(x - 1 + lean * h, base - h, x + 7 + lean * h, base - h, "A", 1)
        else:
            cv.rect(x, base - h - 8, x + 6, base, "A")                 # an obelisk
            cv.poly([(x - 1, base - h - 8), (x + 3, base - h - 16), (x + 7, base - h - 8)], "A")
        x += rng.randint(16, 30)
    cv.light("D", "A", left=True)
    return cv


# --- the crypt: pillars and arches in the dark ---------------------------------------------------

def crypt(rng, bay=64):
    cv = Canvas()
    cv.rect(0, GROUND, W, H)
    cv.rect(0, 0, W, 14)                                               # the vault's band above
    for x in range(0, W, bay):
        # a pillar: base, shaft, capital
        cv.rect(x - 9, GROUND - 8, x + 10, GROUND + 2)
        cv.rect(x - 6, 40, x + 7, GROUND - 8)
        cv.rect(x - 10, 34, x + 11, 42)
        cv.rect(x - 8, 30, x + 9, 34)
        # the arch springing from it to the next pillar, its crown under the band
        for px in range(x, x + bay):
            t = (px - x) / bay
            crown = 30 - 26 * math.sin(math.pi * t)
            for y in range(14, int(crown) + 1):
                cv.put(px, y, "o")
            for y in range(int(crown), int(crown) + 4):                # the arch's ring of stones
                cv.put(px, y, "m" if (px // 4) % 2 else "o")
    # a low tomb in every other bay, and cobwebs in the arches' corners
    for x in range(0, W, bay * 2):
        tx = x + bay // 2
        cv.rect(tx - 16, GROUND - 14, tx + 16, GROUND)
        cv.rect(tx - 18, GROUND - 16, tx + 18, GROUND - 13)
    cv.light("m")
    # the shafts' stones: a short joint, staggered, every 12 px
    for x in range(0, W, bay):
        for i, y in enumerate(range(46, GROUND - 8, 12)):
            for px in range(x - 5, x + 6):
                if (px - x + 5 + (i % 2) * 5) % 10 < 4:
                    cv.put(px, y, "k")
    # a hanging lamp's glow in every third bay: a tiny flame on a chain
    for x in range(bay // 2, W, bay * 3):
        cv.line(x, 14, x, 38, "o")
        cv.rect(x - 2, 38, x + 3, 43, "o")
        cv.rect(x - 1, 39, x + 2, 42, "F")
    return cv


# --- the bone bridge: ropes over the chasm between the cliffs -----------------------------------

def bridge(rng):
    cv = Canvas()
    left, right = 150, 380  # the chasm's edges; the cliffs meet across the seam
    for x in range(W):
        inside = left < x < right
        if inside:
            continue
        d = min((x - right) % W, (left - x) % W)  # distance from the nearest edge
        top = GROUND - min(d, 40) * 0.9 + 6 * math.sin(x / 9.0) + 3 * math.sin(x / 3.7)
        for y in range(int(top), H):
            cv.put(x, y, "o")
    # the cliff faces fall away into the chasm in ledges
    for y in range(GROUND - 6, H):
        step = (y - GROUND) // 14
        for x in range(left, left + 6 + step * 3 + int(3 * math.sin(y / 5.0))):
            cv.put(x, y, "o")
        for x in range(right - 6 - step * 3 - int(3 * math.cos(y / 6.0)), right + 1):
            cv.put(x, y, "o")
    # far cliffs across the chasm, paler, a spire of rock in it
    for x in range(left + 8, right - 8):
        top = 150 + 14 * math.sin((x - left) / 23.0) + 5 * math.sin(x / 7.0)
        for y in range(int(top), H):
            cv.put(x, y, "m")
    cv.poly([(250, H), (258, 120), (266, 112), (272, 124), (282, H)], "m")
    cv.light("v")
    # the posts, the hand ropes and the foot ropes with their planks, sagging across
    pl, pr = left - 6, right + 6
    post_top = GROUND - 48
    for px in (pl, pr):
        cv.rect(px - 2, post_top, px + 2, GROUND - 20, "n")
        cv.rect(px - 3, post_top - 2, px + 3, post_top, "b")
    for sag, y0, c in ((22, post_top + 2, "b"), (26, GROUND - 22, "b")):
        for x in range(pl, pr + 1):
            t = (x - pl) / (pr - pl)
            cv.put(x, y0 + sag * 4 * t * (1 - t), c)
    for x in range(pl + 4, pr - 2, 5):
        t = (x - pl) / (pr - pl)
        y = GROUND - 22 + 26 * 4 * t * (1 - t)
        cv.rect(x, y, x + 3, y + 2, "n")
        th = post_top + 2 + 22 * 4 * t * (1 - t)
        if (x // 5) % 3 == 0:
            cv.line(x, th, x, y, "n")                                  # the ropes that hang the deck
    # bones wedged in the cliffs' tops
    for bx in (40, 96, 430, 476):
        y = GROUND - 30
        while cv.get(bx, y) == ".":
            y += 1
        cv.line(bx - 4, y + 2, bx + 4, y - 1, "t", 1)
        cv.put(bx - 5, y + 2, "t")
        cv.put(bx + 5, y - 1, "t")
    return cv


# --- the high moor: tors, heather and trees bent by the wind -------------------------------------

def high_moor(rng):
    cv = Canvas()
    cv.ground([(6, 1, 0.2), (3, 3, 0.6), (1.5, 7, 0.1)])
    # tors: stacked, rounded boulders
    for tx, n in ((60, 4), (250, 3), (410, 5)):
        y = GROUND + 2
        w = 26 + n * 3
        for i in range(n):
            h = rng.randint(9, 13)
            cv.ellipse(tx + rng.randint(-4, 4), y - h / 2, w / 2, h / 2 + 1)
            y -= h - 2
            w -= rng.randint(3, 7)
    # wind-bent thorn trees: trunks leaning east, crowns swept the same way
    for bx in (150, 330, 480):
        top = GROUND - rng.randint(44, 56)
        for y in range(top, GROUND + 3):
            t = (GROUND - y) / (GROUND - top)
            off = 26 * t * t
            cv.rect(bx + off - 2 - (1 - t) * 2, y, bx + off + 2 + (1 - t) * 2, y + 1)
        tipx = bx + 26
        for i in range(5):  # the crown, blown out east in ragged tufts
            cv.ellipse(tipx - 10 + i * 9, top + i * 1.5 - 2, 12 - i * 1.5, 6 - i * 0.6)
        for i in range(4):
            cv.line(tipx + 26 + i * 2, top + i * 2, tipx + 40 + i * 3, top + 3 + i * 2, "o", 1)
    # low mounds along the line
    for x in range(0, W, 11):
        cv.ellipse(x + rng.randint(-3, 3), GROUND - 1, rng.randint(5, 9), rng.randint(2, 4))
    cv.light("v")
    # heather on the mounds: violet and plum flecks on the lit top
    for x in range(W):
        for y in range(GROUND - 20, GROUND + 12):
            if cv.get(x, y) == "v" and rng.random() < 0.35:
                c = rng.choice(["V", "p", "V"])
                cv.put(x, y - 1, c)
                if rng.random() < 0.5:
                    cv.put(x, y - 2, c)
                break
    # the tors' faces catch the light in ash
    return cv


LAYERS = [
    ("moor_near_woods", woods,
     "The moorland woods' near layer: dense trunks with roots and low branches under a dark\n"
     "# canopy, a back row of thin trunks behind them, ferns along the ground line.",
     ["# Mistwood: the same woods half lost in the mist, the dark a moss grey and lit dim grey.",
      "variant moor_near_mistwood o=m v=D"]),
    ("moor_near_churchyard", churchyard,
     "The old churchyard's near layer: the church with its tower and spire, its lancet windows lit\n"
     "# by a lantern inside, a great yew and a small one, the low wall, leaning headstones,\n"
     "# crosses and an obelisk in ash.", []),
    ("moor_near_crypt", crypt,
     "The sunken crypt's near layer: a colonnade of pillars and round arches in the dark under\n"
     "# the vault, low tombs between them, a hanging lamp in every third bay.",
     ["# The mausoleum: the same halls in cold stone, lit blue grey, the lamps burning blue.",
      "variant moor_near_mausoleum m=z F=c"]),
    ("moor_near_bridge", bridge,
     "The bone bridge's near layer: two cliffs with bones wedged in their tops, a chasm between\n"
     "# them with the far cliffs and a spire of rock in it, and a rope bridge sagging across.", []),
    ("moor_near_highmoor", high_moor,
     "The high moor's near layer: granite tors of stacked boulders, thorn trees bent east by the\n"
     "# wind, and heather on the low mounds.", []),
]


def main(out_dir):
    for name, draw, about, extra in LAYERS:
        cv = draw(random.Random(name))
        lines = [f"# {about}",
                 "# Drawn by tools/pixelart/near_layers.py: change the drawing there and run it again.",
                 "# 512 x 208 px, repeating across without a seam, its ground line about 74 px above its",
                 "# bottom; cut in tiles (a Tiled tileset of 32 columns). Pivot at the top left.",
                 f"sheet {name}", "cell 512 208", "pivot 0 0", ""]
        if extra:
            lines += extra + [""]
        lines += ["frame 1", cv.text(), ""]
        with open(os.path.join(out_dir, name + ".art"), "w") as f:
            f.write("\n".join(lines))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "content/art/Backgrounds")
