#!/usr/bin/env python3
"""Makes a Tiled map (.tmj) from an ASCII sketch of a level.

    ascii2tmj.py SKETCH.txt OUT.tmj          one map; the scene's name is OUT's file name
    ascii2tmj.py --into DIR SKETCH.txt...    each sketch to DIR/<sketch name>.tmj

The sketches in tools/levels/sketches are the source of the game's scene maps: change a
sketch (or this tool) and make the map again, rather than editing the map by hand.

A sketch is a text file: a header of `key: value` lines, a blank line, then the grid (one
character per 16 px tile, top row first). A line `[buildings]` after the grid starts a
second grid of the same size, the house fronts behind the play layer.

Header keys:
  tileset:    the ground tileset in content/scenes/tilesets (default moor_ground)
  deco:       the tileset of the decoration characters below (default moor_deco)
  buildings:  the tileset of the [buildings] grid (default town_buildings)
  lava:       the lava tileset (default lava)
  backwall:   a tileset of wall (e.g. crypt_wall) laid behind every open cell under a
              ceiling (a cell with ground somewhere above it in its column), on the layer
              "Backwall" in front of the background layers: the insides of crypts and halls
              show their wall, and the sky shows only where nothing roofs it over
  ui:         none: the scene has no level UI (no HUD, touch buttons or pause menu; the
              splash screen and the title bring their own)
  piece:      yes: the map is a piece that the game lays into a running scene (a course
              section of a side game), not a scene: it gets no camera, UI, materials
              object or background colour of its own
  tilesets:   the tilesets' folder, relative to the map (default tilesets)
  background: NAME XSCROLL YSCROLL [tint=#RRGGBB] [base=ROW] [top=repeat]
              a background layer drawn from the tileset NAME (a picture cut in tiles),
              repeated across the level, its bottom on the map's bottom (or on the top of
              the grid row ROW, its last row repeated below it, for a level whose start
              lies high above the map's bottom); top=repeat repeats its top row up to the
              map's top as well, for a picture that has no sky (a tent's canvas seen from
              inside) in a level taller than it; one line per
              layer, farthest first. It drifts with the wizard by the scroll factors
              (0: fixed in the world, 1: fixed on screen), through a ParallaxLayer object.
              The layer is made wide and deep enough that no edge ever comes into view.
              World two's (tools/pixelart/circus_art.py draws them), farthest first:
                circus_far, the night sky with the big top glowing on the far hills, and
                its skies circus_far_dusk, _storm, _ember, _midnight (0.9 0.5);
                circus_mid, a row of striped tents under bunting, and circus_mid_dusk,
                _storm, _ember, _midnight under those skies (0.7 0.3);
                the near layers (0.35 0.1): circus_near (the lot: wagons, poles, lamps,
                big tents), circus_near_menagerie (the stable tent, cages, an elephant),
                circus_near_yard (caravans, a water tower, wires, washing), and
                circus_near_bigtop (inside the big top: canvas walls, rigging, the crowd
                on its seats; solid, for levels under the canvas) with its red
                circus_near_bigtop_red.
              World two's ground: circus_earth (sawdust over packed earth) and its looks
              circus_earth_straw, _ash, _night, _rose; its decorations: deco: circus_deco.
  object:     CHAR Template key=value ...   a grid character that places a template, with
              properties; several object lines may follow each other; the property @centre
              places it at the centre of its cell instead of the bottom centre; a value
              @C links to the object that the character C places (exactly one in the grid),
              as a Tiled object property (a boss's DoorToUnlock=@E). A sketch's own
              characters win over the built-in ones below.

Grid characters:
  #  ground (turf in world one, cobbles in the town, sawdust in the circus: the tileset
     above), B  graveyard stone brick (the tileset graveyard_ground), -  the circus ring's
     striped kerb (circus_ground; one tile wide, a striped tent pole) and W  the wooden
     body of a circus wagon or trailer (the planks of wagon_floor); the tiles
     are chosen from the neighbours (edges, outer and inner corners, one-tile platforms and
     pillars), as the tileset's notes say; any two ground characters join. Where the tileset
     has deep earth (earth_roots, earth_strata, earth_deep, earth_deepest), the fill darkens
     with its depth under the open air over the floor (a stack standing on the floor, a
     pillar or a tent's tier, does not darken the floor under it), and DEEP_ROWS more
     rows of it are drawn under the map's bottom on the layer "DeepEarth" (no collider: a pit stays a pit), since the
     view may look a little below the level
  L  lava: painted with the lava tiles on the layer "Hazards", and each pool (a run of
     connected lava cells) gets one Lava rectangle object covering it
  .  air, and the decorations, which stand in air cells on the layer "Deco":
     t tuft  T small tuft  f flowers  h heather  s stone  m mushroom  p sign post  g grave
     + cross  j leaning headstone  i obelisk  F iron railing (a run)  b bush  k stump
     z skull and stones  q lantern post  Y dead tree
     (town)  l lamp post  x crate  u barrel
     (circus, the tileset circus_deco)  A striped tent (5 x 4)  { the big top (7 x 5)
     ] painted wagon (4 x 3)  [ animal cage on wheels (3 x 2)  ( ticket booth (2 x 3)
     ) board of posters (2 x 2)  | striped tent pole (4 tall)  _ the ring's low kerb (a run)
     V string of pennants (a run, hanging from the top of its cells)  " string of paper
     lanterns (a run, hanging)  ; bucket  : bale of hay
     A piece bigger than a tile stands with its bottom middle on its cell. The sketch's `deco`
     tileset answers for every character whose frame (or piece, or run) it has, the named
     tileset only for the rest: with `deco: circus_deco` the tufts are straw, s a sandbag, m
     a juggling pin, f a popcorn box, h a coil of rope, p a red sign, g the elephant's
     stool, q a lantern on its post, F a rope barrier, x and u the circus's crate and barrel.
Buildings characters ([buildings] grid, layer "Buildings"; the fronts are cut in the same
way as the ground, by their neighbours):
  H wooden house front  S stone wall  O lit window  Q dark window (in the wall around them)
  R slate roof (its free sides become the slopes, its top the ridge)  C chimney
Objects are points at the bottom centre of their cell (what stands on the ground there).
Every map but a piece gets a MainCamera (with the world colours, the map's background the one
of its world), a LevelUISpawner (unless `ui: none`) and a MaterialsRepo object.
"""
import glob
import json
import math
import os
import random
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.normpath(os.path.join(HERE, "..", ".."))
ART_DIR = os.path.join(REPO, "content", "art")

# The widest view in tiles (960 x 360 pixels: a wide screen or a zoom step out shows more
# of the world than the 480 x 270 of the reference view), and what the camera adds to it
# at most (its forward lead, a shake).
VIEW_W, VIEW_H, VIEW_SLACK = 60, 23, 3

# Ground characters and the tileset of their material (None: the sketch's `tileset`).
MATERIALS = {"#": None, "B": "graveyard_ground", "-": "circus_ground", "W": "wagon_floor"}
GROUND_ROLES = ["corner_tl", "top", "corner_tr", "platform_l", "platform_m", "platform_r", "block",
                "left", "fill", "right", "inner_tl", "inner_tr", "inner_t2", "pillar_top", "corner_bl",
                "bottom", "corner_br", "inner_bl", "inner_br", "inner_b2", "pillar_mid", "pillar_bottom"]
# How often a tile takes its look variant (flowers on the turf, a stone in the earth).
TOP_VARIANT_RATE, FILL_VARIANT_RATE = 0.12, 0.06
# Earth darkens with depth: the fill of a cell this many rows under open air (itself
# counted) takes the material's deep tile, where it has one; the deepest one
# from the last depth on. A deep tile has its own look variant (roots, stones) at its rate.
# The depth is counted from the nearest open surface above (see depth_of), looking this many
# columns to each side.
DEEP_REACH = 8
DEEP_EARTH = [(2, "fill", "earth_roots", 0.3), (3, "earth_strata", None, 0), (4, "earth_deep", "earth_deep_stones", 0.12),
              (5, "earth_deepest", "earth_deepest_stones", 0.06)]
# Rows of earth drawn under the map's bottom (no collider), so that the view, which may look
# a little below the level, still shows ground there: it keeps darkening into the backdrop.
DEEP_ROWS = 3

# Decorations: character -> (tileset, frame or piece name). None as the tileset means the
# sketch's `deco` tileset. A name ending in "_" is a run (NAME_l, NAME_m, NAME_r, NAME_1).
DECO = {
    "t": (None, "tuft"), "T": (None, "tuft_small"), "f": (None, "flowers"), "h": (None, "heather"),
    "s": (None, "stone"), "m": (None, "mushroom"), "p": (None, "sign"), "g": (None, "grave"),
    "+": ("graveyard_deco", "grave_cross"), "j": ("graveyard_deco", "grave_lean"),
    "i": ("graveyard_deco", "obelisk"), "F": ("graveyard_deco", "fence_"), "b": ("graveyard_deco", "bush"),
    "k": ("graveyard_deco", "stump"), "z": ("graveyard_deco", "skull_stones"), "q": ("graveyard_deco", "lantern"),
    "Y": ("graveyard_deco", "deadtree"),
    "l": ("town_buildings", "lamppost"), "x": ("town_buildings", "crate"), "u": ("town_buildings", "barrel"),
    "A": ("circus_deco", "tent"), "{": ("circus_deco", "bigtop"), "]": ("circus_deco", "wagon"),
    "[": ("circus_deco", "cage"), "(": ("circus_deco", "booth"), ")": ("circus_deco", "posters"),
    "|": ("circus_deco", "pole"), "_": ("circus_deco", "kerb_"), "V": ("circus_deco", "bunting_"),
    '"': ("circus_deco", "lights_"), ";": ("circus_deco", "bucket"), ":": ("circus_deco", "hay"),
}
# The buildings grid: character -> what it is.
WALLS = {"H": "wood", "S": "stone"}
WINDOWS = {"O": "window_{}", "Q": "window_{}_dark"}
ROOF, CHIMNEY = "R", "C"

# The colours of the worlds (the camera's backdrop; the covers of secret rooms take them
# too), and which one a scene shows, by the same rule as the game's camera.
WORLD_COLOURS = {"W01Color": "#222034", "W02Color": "#3f3f74", "W03Color": "#323c39", "W04Color": "#45283c"}


def world_colour(scene):
    s = scene.lower()
    if "w01" in s or "museum" in s:
        return "W01Color"
    if "w02" in s or "town" in s or "title" in s:
        return "W02Color"
    if "w03" in s:
        return "W03Color"
    if "w04" in s:
        return "W04Color"
    return "W02Color"


class SketchError(Exception):
    pass


# --- reading ---------------------------------------------------------------------------------

def parse(path):
    header, objects, backgrounds = {}, {}, []
    with open(path) as f:
        lines = f.read().split("\n")
    i = 0
    while i < len(lines) and lines[i].strip():
        key, _, value = lines[i].partition(":")
        key, value = key.strip(), value.strip()
        if key == "object":
            parts = value.split()
            props = {}
            for kv in parts[2:]:
                k, _, v = kv.partition("=")
                props[k] = v
            objects[parts[0]] = (parts[1], props)
        elif key == "background":
            parts = value.split()
            if len(parts) < 3:
                raise SketchError(f"{path}:{i + 1}: background needs NAME XSCROLL YSCROLL")
            bg = {"name": parts[0], "x": float(parts[1]), "y": float(parts[2])}
            for kv in parts[3:]:
                k, _, v = kv.partition("=")
                if k == "tint":
                    bg["tint"] = v
                elif k == "base" and v.isdigit():
                    bg["base"] = int(v)
                elif k == "top" and v == "repeat":
                    bg["top"] = v
                else:
                    raise SketchError(f"{path}:{i + 1}: background takes tint=#RRGGBB, base=ROW and top=repeat, "
                                      f"not {kv!r}")
            backgrounds.append(bg)
        else:
            header[key] = value
        i += 1
    grids = {"main": []}
    current = "main"
    for line in lines[i + 1:]:
        s = line.strip()
        if s.startswith("[") and s.endswith("]"):
            current = s[1:-1]
            if current != "buildings":
                raise SketchError(f"{path}: unknown section [{current}]")
            grids[current] = []
        elif s:
            grids[current].append(line.rstrip())
    grid = grids["main"]
    width = max(len(r) for r in grid)
    grid = [r.ljust(width, ".") for r in grid]
    buildings = None
    if "buildings" in grids:
        b = grids["buildings"]
        if len(b) != len(grid) or max(len(r) for r in b) > width:
            raise SketchError(f"{path}: the [buildings] grid must be as big as the level grid "
                              f"({width} x {len(grid)})")
        buildings = [r.ljust(width, ".") for r in b]
    return header, grid, objects, backgrounds, buildings


def art_frames(sheet):
    """The frame names of the sheet (or palette variant) NAME, in file order (= tile ids)."""
    for path in sorted(glob.glob(os.path.join(ART_DIR, "**", "*.art"), recursive=True)):
        names, found = [], False
        with open(path) as f:
            for line in f:
                words = line.split()
                if not words or words[0].startswith("#"):
                    continue
                if words[0] == "sheet" and words[1] == sheet:
                    found = True
                elif words[0] == "variant" and words[1] == sheet:
                    found = True
                elif words[0] == "frame":
                    names.append(words[1])
        if found:
            return names
    raise SketchError(f"no art file in content/art draws the sheet {sheet!r}")


class Tileset:
    def __init__(self, map_dir, folder, name):
        self.name = name
        self.source = f"{folder}/{name}.tsj"
        path = os.path.join(map_dir, folder, name + ".tsj")
        try:
            with open(path) as f:
                tsj = json.load(f)
        except OSError:
            raise SketchError(f"there is no tileset {path}")
        self.count = tsj["tilecount"]
        self.columns = tsj["columns"]
        self.rows = self.count // self.columns
        sheet = next((p["value"] for p in tsj.get("properties", []) if p["name"] == "sheet"), None)
        self.names = art_frames(sheet.split("/")[-1]) if sheet else []
        self.ids = {n: i for i, n in enumerate(self.names)}
        # Pieces bigger than a tile: NAME-xC-yR.
        self.pieces = {}
        for n, i in self.ids.items():
            m = re.match(r"^(.*)-x(\d+)-y(\d+)$", n)
            if m:
                self.pieces.setdefault(m.group(1), {})[(int(m.group(2)), int(m.group(3)))] = i
        self.first = 0

    def id(self, name):
        if name not in self.ids:
            raise SketchError(f"the tileset {self.name} has no tile {name!r}")
        return self.ids[name]

    def has(self, name):
        """Whether the set draws the decoration `name`: a frame, a piece or (NAME_) a run."""
        if name.endswith("_"):
            return name + "1" in self.ids
        return name in self.ids or name in self.pieces

    def gid(self, name):
        return self.first + self.id(name)


# --- the ground --------------------------------------------------------------------------------

def solid(grid, x, y):
    h, w = len(grid), len(grid[0])
    if y < 0:
        return False  # the sky above the map is open
    if x < 0 or x >= w or y >= h:
        return True  # the map's sides and bottom continue as ground
    return grid[y][x] in MATERIALS


def ground_role(grid, x, y):
    a = lambda dx, dy: not solid(grid, x + dx, y + dy)
    up, down, left, right = a(0, -1), a(0, 1), a(-1, 0), a(1, 0)
    if up and down:
        if left and right:
            return "block"
        return "platform_l" if left else "platform_r" if right else "platform_m"
    if left and right:
        return "pillar_top" if up else "pillar_bottom" if down else "pillar_mid"
    if up:
        return "corner_tl" if left else "corner_tr" if right else "top"
    if down:
        return "corner_bl" if left else "corner_br" if right else "bottom"
    if left:
        return "left"
    if right:
        return "right"
    ul, ur, dl, dr = a(-1, -1), a(1, -1), a(-1, 1), a(1, 1)
    if ul and ur:
        return "inner_t2"
    if ul:
        return "inner_tl"
    if ur:
        return "inner_tr"
    if dl and dr:
        return "inner_b2"
    if dl:
        return "inner_bl"
    if dr:
        return "inner_br"
    return "fill"


def column_depth(grid, x, y):
    """Ground cells from x, y straight up to the air, itself counted; cells under the map's
    bottom (y past its last row) continue the column of its last row."""
    h = len(grid)
    d = 0
    while y >= 0 and solid(grid, x, min(y, h - 1)):
        d += 1
        y -= 1
    return d


def depth_of(grid, x, y):
    """How deep a ground cell lies under open air. Looking DEEP_REACH columns to each side,
    the depth on a side is the rows from the cell up to the nearest air at or above its row
    (one row at the least), each column aside costing half a row; the cell takes the deeper
    side's, and never more than the ground straight above it. A stack (a pillar, a cage
    stand, a tent's tier) with air on both sides so stays light inside, and the floor under
    it darkens from the floor's surface beside it, not from the stack's top, while a pit's
    wall or a hill's side, open on one side only, darkens as the ground straight above it.
    Cells under the map's bottom continue the column of its last row."""
    h, w = len(grid), len(grid[0])
    straight = column_depth(grid, x, y)
    if straight <= 1:
        return straight
    sides = []
    for step in (-1, 1):
        best = straight
        for dx in range(1, DEEP_REACH + 1):
            x2 = x + step * dx
            if not 0 <= x2 < w:
                break
            cost = dx // 2
            for y2 in range(min(y, h - 1), -1, -1):
                if max(y - y2, 1) + cost >= best:
                    break
                if not solid(grid, x2, y2):
                    best = max(y - y2, 1) + cost
                    break
        sides.append(best)
    return max(sides)


def deep_tile(ts, depth, deep_rnd):
    """The deep earth's tile for a fill cell this deep, or None where the plain fill stays."""
    chosen = None
    for first, name, variant, rate in DEEP_EARTH:
        if depth >= first and name in ts.ids:
            chosen = (name, variant, rate)
    if not chosen or chosen[0] == "fill" and not (chosen[1] in ts.ids):
        return None
    name, variant, rate = chosen
    if variant in ts.ids and deep_rnd.random() < rate:
        return ts.id(variant)
    return None if name == "fill" else ts.id(name)


def ground_tile(ts, grid, x, y, rnd, deep_rnd=None):
    """The local id, in the material's tileset ts, of the ground cell at x, y."""
    role = ground_role(grid, x, y)
    chosen = ts.id(role)
    if role in ("top", "fill"):
        variants = [n for n in ts.names if n.startswith(role + "_") and n not in GROUND_ROLES]
        rate = TOP_VARIANT_RATE if role == "top" else FILL_VARIANT_RATE
        if variants and rnd.random() < rate:
            chosen = ts.id(variants[0])
    # The deep earth wins over the plain fill's look variant (it has stones of its own).
    if role == "fill" and deep_rnd is not None:
        deep = deep_tile(ts, depth_of(grid, x, y), deep_rnd)
        if deep is not None:
            return deep
    return chosen


# --- the house fronts ----------------------------------------------------------------------------

def building_tiles(ts, b, rnd):
    h, w = len(b), len(b[0])
    at = lambda x, y: b[y][x] if 0 <= x < w and 0 <= y < h else "."
    out = {}

    def wall_of(x, y):
        c = at(x, y)
        if c in WALLS:
            return WALLS[c]
        if c in WINDOWS:
            for dx, dy in ((-1, 0), (1, 0), (0, 1), (0, -1), (-2, 0), (2, 0)):
                if at(x + dx, y + dy) in WALLS:
                    return WALLS[at(x + dx, y + dy)]
            return "wood"
        return None

    for y in range(h):
        for x in range(w):
            c = b[y][x]
            if c == ".":
                continue
            if c in WALLS or c in WINDOWS:
                mat = wall_of(x, y)
                if c in WINDOWS:
                    out[(x, y)] = ts.id(WINDOWS[c].format(mat))
                    continue
                same = lambda dx, dy: wall_of(x + dx, y + dy) == mat
                v = "t" if not same(0, -1) else "b" if not same(0, 1) else ""
                s = "l" if not same(-1, 0) else "r" if not same(1, 0) else ""
                role = (v + s) or "m"
                out[(x, y)] = ts.id(f"{mat}_{role}")
            elif c == ROOF or c == CHIMNEY:
                roofy = lambda dx, dy: at(x + dx, y + dy) in (ROOF, CHIMNEY)
                if c == CHIMNEY:
                    if at(x - 1, y) == ROOF and at(x + 1, y) == ROOF:
                        name = "chimney_roof"
                    elif at(x, y - 1) == CHIMNEY:
                        name = "chimney"
                    else:
                        name = "chimney_top"
                    out[(x, y)] = ts.id(name)
                    continue
                left, right, up = roofy(-1, 0), roofy(1, 0), roofy(0, -1)
                if not left and not right:
                    name = "roof_peak"
                elif not left:
                    name = "roof_slope_l"
                elif not right:
                    name = "roof_slope_r"
                elif not up:
                    name = "roof_ridge"
                elif not roofy(0, 1):
                    name = "roof_eave"
                else:
                    name = "roof"
                out[(x, y)] = ts.id(name)
            else:
                raise SketchError(f"unknown buildings character {c!r} at column {x + 1}, row {y + 1}")
    return out


# --- the back wall --------------------------------------------------------------------------------

def back_wall_tiles(ts, grid, rnd, dark=()):
    """{(x, y): local id} of the wall behind every open cell under a ceiling; its ends where
    it meets open sky take the edge tiles, and a few cells take the look variants. The cells
    in `dark` (the hidden rooms under their covers) are left open: a dark chamber in the
    wall, its sides edged like the sky's."""
    h, w = len(grid), len(grid[0])
    roofed = [[False] * w for _ in range(h)]
    for x in range(w):
        covered = False
        for y in range(h):
            if grid[y][x] in MATERIALS:
                covered = True
            elif covered and (x, y) not in dark:
                roofed[y][x] = True

    def sky(x, y):
        return 0 <= x < w and grid[y][x] not in MATERIALS and not roofed[y][x]

    cells = {}
    for y in range(h):
        for x in range(w):
            if not roofed[y][x]:
                continue
            if sky(x - 1, y):
                name = "edge_l"
            elif sky(x + 1, y):
                name = "edge_r"
            else:
                r = rnd.random()
                name = ("wall_hole" if r < 0.03 else "wall_moss" if r < 0.09 else "wall_cracked" if r < 0.17
                        else rnd.choice(["wall", "wall_b", "wall_c"]))
            cells[(x, y)] = ts.id(name)
    return cells


# --- backgrounds ---------------------------------------------------------------------------------

def margin_needed(width, spawn_x, scroll):
    """Tiles a background layer of the level's width needs on each side so that, drifting by
    `scroll` with the wizard from the spawner, its ends never come into the view."""
    view = VIEW_W + VIEW_SLACK
    left = right = 0.0
    steps = int(width * 4)
    for i in range(steps + 1):
        wx = width * i / steps
        cam = min(max(wx, view / 2), max(width - view / 2, view / 2))
        shift = (wx - spawn_x) * scroll
        left = max(left, shift - (cam - view / 2))
        right = max(right, (cam + view / 2) - (width + shift))
    return int(math.ceil(max(left, right, 0))) + 1


def background_layer(ts, width, height, margin, depth, base=None, repeat_top=False):
    """The picture repeated across [-margin, width + margin), its bottom on the top of row
    `base` (default: the map's bottom), its bottom row repeated down to `depth` rows below
    the map's bottom, and with `repeat_top` its top row repeated up to the map's top."""
    lw, lh = width + 2 * margin, height + depth
    base = height if base is None else base
    data = [0] * (lw * lh)
    for cy in range(lh):
        prow = min(cy - (base - ts.rows), ts.rows - 1)
        if prow < 0 and repeat_top:
            prow = 0
        if prow < 0:
            continue
        for cx in range(lw):
            pcol = (cx - margin) % ts.columns
            data[cy * lw + cx] = ts.first + prow * ts.columns + pcol
    return lw, lh, data


# --- the map --------------------------------------------------------------------------------------

def prop(name, value):
    if value in ("true", "false"):
        return {"name": name, "type": "bool", "value": value == "true"}
    try:
        return {"name": name, "type": "int", "value": int(value)}
    except ValueError:
        pass
    try:
        return {"name": name, "type": "float", "value": float(value)}
    except ValueError:
        return {"name": name, "type": "string", "value": value}


def argb(hex_rgb):
    return "#ff" + hex_rgb.lstrip("#").lower()


def build(scene, header, grid, objects, backgrounds, buildings, map_dir, seed):
    rnd = random.Random(seed)
    h, w = len(grid), len(grid[0])
    folder = header.get("tilesets", "tilesets")
    sets = {}

    def tileset(name):
        if name not in sets:
            sets[name] = Tileset(map_dir, folder, name)
        return sets[name]

    ground_ts = tileset(header.get("tileset", "moor_ground"))
    deco_name = header.get("deco", "moor_deco")
    tileset(deco_name)
    ground_cells = []  # (x, y, tileset, local id)
    ground, deco, lava, fronts = [0] * (w * h), [0] * (w * h), [0] * (w * h), [0] * (w * h)
    deco_cells = []  # (x, y, tileset, local id), resolved to gids once the tilesets are numbered
    lava_cells, front_cells = [], []
    # Their own random numbers, so that the deep earth changes no other tile's look.
    deep_rnd = random.Random(seed + 2)
    objs = []
    next_id = 1

    placed = {}  # grid character -> the objects it placed
    links = []  # (object, property, character) to resolve once all are placed

    def add_object(name, template, px, py, props, size=None, typed=None):
        nonlocal next_id
        for k, v in list(props.items()):
            if v.startswith("@") and len(v) == 2:
                links.append((next_id, k, v[1]))
                del props[k]
        o = {"id": next_id, "name": name, "type": template, "x": px, "y": py, "width": 0, "height": 0,
             "point": True, "rotation": 0, "visible": True}
        if size:
            o["width"], o["height"] = size
            del o["point"]
        p = [prop(k, v) for k, v in props.items()] + (typed or [])
        if p:
            o["properties"] = p
        objs.append(o)
        next_id += 1

    def place_deco(x, y, c):
        ts_name, name = DECO[c]
        own = tileset(deco_name)
        ts = own if ts_name is None or own.has(name) else tileset(ts_name)
        if name.endswith("_"):
            same = lambda dx: 0 <= x + dx < w and grid[y][x + dx] == c
            part = "m" if same(-1) and same(1) else "r" if same(-1) else "l" if same(1) else "1"
            deco_cells.append((x, y, ts, ts.id(name + part)))
        elif name in ts.pieces:
            cells = ts.pieces[name]
            pw = max(cx for cx, _ in cells) + 1
            ph = max(cy for _, cy in cells) + 1
            x0, y0 = x - (pw - 1) // 2, y - (ph - 1)
            for (cx, cy), i in cells.items():
                if 0 <= x0 + cx < w and 0 <= y0 + cy < h:
                    deco_cells.append((x0 + cx, y0 + cy, ts, i))
        else:
            deco_cells.append((x, y, ts, ts.id(name)))

    for y in range(h):
        for x in range(w):
            c = grid[y][x]
            if c in objects:
                template, props = objects[c]
                props = dict(props)
                centre = props.pop("@centre", None) is not None
                name = props.pop("name", template)
                placed.setdefault(c, []).append(next_id)
                add_object(name, template, x * 16 + 8, y * 16 + 8 if centre else (y + 1) * 16, props)
            elif c in MATERIALS:
                ts = tileset(MATERIALS[c]) if MATERIALS[c] else ground_ts
                ground_cells.append((x, y, ts, ground_tile(ts, grid, x, y, rnd, deep_rnd)))
            elif c in DECO:
                place_deco(x, y, c)
            elif c == "L":
                top = y == 0 or grid[y - 1][x] != "L"
                if top:
                    left_open = x == 0 or grid[y][x - 1] != "L"
                    right_open = x == w - 1 or grid[y][x + 1] != "L"
                    name = "surface_l" if left_open else "surface_r" if right_open else (
                        "surface_m2" if rnd.random() < 0.3 else "surface_m")
                else:
                    name = "body2" if rnd.random() < 0.3 else "body"
                lava_cells.append((x, y, name))
            elif c != ".":
                raise SketchError(f"unknown grid character {c!r} at column {x + 1}, row {y + 1}")
    # The earth under the map's bottom, below every column whose last row is ground.
    deep_cells = []
    for x in range(w):
        c = grid[h - 1][x]
        if c not in MATERIALS:
            continue
        ts = tileset(MATERIALS[c]) if MATERIALS[c] else ground_ts
        for k in range(DEEP_ROWS):
            i = deep_tile(ts, depth_of(grid, x, h + k), deep_rnd)
            deep_cells.append((x, h + k, ts, ts.id("fill") if i is None else i))
    by_id = {o["id"]: o for o in objs}
    for oid, key, target in links:
        found = placed.get(target, [])
        if len(found) != 1:
            raise SketchError(f"{by_id[oid]['type']}'s {key} links to @{target}, which places "
                              f"{len(found)} objects (it must place exactly one)")
        by_id[oid].setdefault("properties", []).append({"name": key, "type": "object", "value": found[0]})
    lava_ts = tileset(header.get("lava", "lava")) if lava_cells else None
    fronts_ts = None
    if buildings:
        fronts_ts = tileset(header.get("buildings", "town_buildings"))
        front_cells = building_tiles(fronts_ts, buildings, rnd)
    bg_sets = [tileset(bg["name"]) for bg in backgrounds]
    wall_ts = tileset(header["backwall"]) if "backwall" in header else None
    # Its own random numbers, so that a back wall changes no other tile's look.
    dark = set()
    for o in objs:
        size = next((p["value"] for p in o.get("properties", []) if p["name"] == "size"), None)
        if o["type"] == "SecretCover" and isinstance(size, str) and re.match(r"^\d+,\d+$", size):
            cw, ch = (int(v) for v in size.split(","))
            cx, cy = (o["x"] - cw * 8) / 16, (o["y"] - ch * 8) / 16
            dark.update((x, y) for x in range(math.floor(cx), math.ceil(cx + cw))
                        for y in range(math.floor(cy), math.ceil(cy + ch)))
    wall_cells = back_wall_tiles(wall_ts, grid, random.Random(seed + 1), dark) if wall_ts else {}
    walls = [0] * (w * h)

    # Number the tilesets: ground, decorations, then the rest in the order first used.
    order = [ground_ts.name, deco_name] + [n for n in sets if n not in (ground_ts.name, deco_name)]
    first = 1
    for n in order:
        sets[n].first = first
        first += sets[n].count
    for x, y, ts, i in ground_cells:
        ground[y * w + x] = ts.first + i
    deep = [0] * (w * (h + DEEP_ROWS))
    for x, y, ts, i in deep_cells:
        deep[y * w + x] = ts.first + i
    for x, y, ts, i in deco_cells:
        deco[y * w + x] = ts.first + i
    for x, y, name in lava_cells:
        lava[y * w + x] = lava_ts.gid(name)
    for (x, y), i in (front_cells.items() if buildings else []):
        fronts[y * w + x] = fronts_ts.first + i
    for (x, y), i in wall_cells.items():
        walls[y * w + x] = wall_ts.first + i

    # One Lava rectangle per pool of connected lava cells.
    seen = set()
    for y in range(h):
        for x in range(w):
            if grid[y][x] != "L" or (x, y) in seen:
                continue
            stack, cells = [(x, y)], []
            seen.add((x, y))
            while stack:
                cx, cy = stack.pop()
                cells.append((cx, cy))
                for nx, ny in ((cx + 1, cy), (cx - 1, cy), (cx, cy + 1), (cx, cy - 1)):
                    if 0 <= nx < w and 0 <= ny < h and grid[ny][nx] == "L" and (nx, ny) not in seen:
                        seen.add((nx, ny))
                        stack.append((nx, ny))
            x0, x1 = min(c[0] for c in cells), max(c[0] for c in cells)
            y0, y1 = min(c[1] for c in cells), max(c[1] for c in cells)
            # The deadly area starts a few pixels under the glowing surface.
            add_object("Lava", "Lava", x0 * 16, y0 * 16 + 4, {}, ((x1 - x0 + 1) * 16, (y1 - y0 + 1) * 16 - 4))

    piece = header.get("piece", "no") == "yes"
    if not piece:
        colours = [{"name": k, "type": "color", "value": argb(v)} for k, v in WORLD_COLOURS.items()]
        add_object("MainCamera", "MainCamera", w * 8, h * 8, {}, typed=colours)
        if header.get("ui", "level") != "none":
            add_object("LevelUISpawner", "LevelUISpawner", 0, 0, {})
        add_object("MaterialsRepo", "MaterialsRepo", 0, 0, {})

    # Backgrounds: wide enough for their drift, deep enough for the view to rise over them.
    spawn = next((o for o in objs if o["type"] == "WizardSpawner"), None)
    spawn_x = spawn["x"] / 16 if spawn else w / 2
    layers = []
    next_layer = 1

    def tile_layer(name, lw, lh, data, props=None, offsetx=0, tint=None):
        nonlocal next_layer
        l = {"id": next_layer, "name": name, "type": "tilelayer", "width": lw, "height": lh, "x": 0, "y": 0,
             "opacity": 1, "visible": True, "data": data}
        if offsetx:
            l["offsetx"] = offsetx
        if tint:
            l["tintcolor"] = argb(tint)
        if props:
            l["properties"] = props
        next_layer += 1
        return l

    if backgrounds:
        group = {"id": next_layer, "name": "Backgrounds", "type": "group", "opacity": 1, "visible": True,
                 "x": 0, "y": 0, "layers": [],
                 "properties": [{"name": "sortingLayer", "type": "string", "value": "Background"}]}
        next_layer += 1
        for order_i, (bg, ts) in enumerate(zip(backgrounds, bg_sets)):
            margin = margin_needed(w, spawn_x, bg["x"])
            depth = int(math.ceil(bg["y"] * h)) + 2
            if bg.get("base", h) > h:
                raise SketchError(f"background {ts.name}: base {bg['base']} is below the map ({h} rows)")
            lw, lh, data = background_layer(ts, w, h, margin, depth, bg.get("base"), bg.get("top") == "repeat")
            name = f"Background {ts.name}"
            group["layers"].append(tile_layer(
                name, lw, lh, data, [{"name": "sortingOrder", "type": "int", "value": order_i}],
                offsetx=-margin * 16, tint=bg.get("tint")))
            add_object(f"Parallax {ts.name}", "ParallaxLayer", 0, 0, {}, typed=[
                {"name": "Layer", "type": "string", "value": name},
                {"name": "XScroll", "type": "float", "value": bg["x"]},
                {"name": "YScroll", "type": "float", "value": bg["y"]}])
        layers.append(group)
    if wall_cells:
        layers.append(tile_layer("Backwall", w, h, walls, [
            {"name": "sortingLayer", "type": "string", "value": "Background"},
            {"name": "sortingOrder", "type": "int", "value": 5}]))
    if buildings:
        layers.append(tile_layer("Buildings", w, h, fronts, [
            {"name": "sortingLayer", "type": "string", "value": "Background"},
            {"name": "sortingOrder", "type": "int", "value": 10}]))
    order_prop = lambda n: [{"name": "sortingOrder", "type": "int", "value": n}]
    layers.append(tile_layer("Deco", w, h, deco, order_prop(0)))
    if deep_cells:
        layers.append(tile_layer("DeepEarth", w, h + DEEP_ROWS, deep, order_prop(1)))
    layers.append(tile_layer("Ground", w, h, ground, order_prop(1)))
    if lava_cells:
        layers.append(tile_layer("Hazards", w, h, lava, order_prop(2)))
    layers.append({"id": next_layer, "name": "Objects", "type": "objectgroup", "draworder": "topdown",
                   "objects": objs, "opacity": 1, "visible": True, "x": 0, "y": 0})
    next_layer += 1
    m = {
        "compressionlevel": -1, "height": h, "width": w, "infinite": False, "layers": layers,
        "nextlayerid": next_layer, "nextobjectid": next_id, "orientation": "orthogonal",
        "renderorder": "right-down", "tiledversion": "1.8.2", "tileheight": 16, "tilewidth": 16,
        "type": "map", "version": "1.8", "backgroundcolor": WORLD_COLOURS[world_colour(scene)],
        "tilesets": [{"firstgid": sets[n].first, "source": sets[n].source} for n in order],
    }
    if piece:
        del m["backgroundcolor"]
    return m


def dumps(m):
    """JSON with the tile data one row of the layer per line, as Tiled's own files keep it."""
    blocks = {}

    def walk(layers):
        for layer in layers:
            if layer.get("type") == "group":
                walk(layer["layers"])
            elif layer.get("type") == "tilelayer":
                data, width = layer["data"], layer["width"]
                rows = [",".join(str(v) for v in data[k:k + width]) for k in range(0, len(data), width)]
                key = f"__data{len(blocks)}__"
                blocks[key] = "[\n    " + ",\n    ".join(rows) + "]"
                layer["data"] = key

    walk(m["layers"])
    text = json.dumps(m, indent=1)
    for key, block in blocks.items():
        text = text.replace(f'"{key}"', block)
    return text + "\n"


def make(sketch, out):
    """The text of the map that SKETCH makes at the path OUT (nothing is written)."""
    try:
        header, grid, objects, backgrounds, buildings = parse(sketch)
        scene = os.path.splitext(os.path.basename(out))[0]
        m = build(scene, header, grid, objects, backgrounds, buildings, os.path.dirname(os.path.abspath(out)),
                  seed=len(grid) * 7919 + len(grid[0]))
    except SketchError as e:
        text = str(e)
        raise SketchError(text if text.startswith(sketch) else f"{sketch}: {text}")
    return dumps(m)


def convert(sketch, out):
    text = make(sketch, out)
    with open(out, "w") as f:
        f.write(text)


def main():
    args = sys.argv[1:]
    try:
        if len(args) >= 2 and args[0] == "--into":
            for sketch in args[2:]:
                convert(sketch, os.path.join(args[1], os.path.splitext(os.path.basename(sketch))[0] + ".tmj"))
        elif len(args) == 2:
            convert(args[0], args[1])
        else:
            raise SystemExit("usage: ascii2tmj.py SKETCH.txt OUT.tmj | ascii2tmj.py --into DIR SKETCH.txt...")
    except SketchError as e:
        raise SystemExit(f"ascii2tmj: {e}")


if __name__ == "__main__":
    main()
