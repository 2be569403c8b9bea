#!/usr/bin/env python3
"""Scaffolds a Tiled map (.tmj) from an ASCII sketch of a level.

A sketch is a text file: a header of `key: value` lines, a blank line, then the grid
(one character per 16 px tile, top row first). After scaffolding, the map is the source
and is edited in Tiled; re-run this only to start a map afresh.

Header keys:
  tileset: name of the ground tileset in content/scenes/tilesets (default moor_ground)
  deco:    name of the decoration tileset (default moor_deco)
  tilesets: folder of the tilesets, relative to the map (default tilesets)
  background: map background colour (default #222034)
  object: CHAR Template key=value ...   (a grid character that places a template, with
          properties; several object lines may follow each other; the property @centre
          places it at the centre of its cell instead of the bottom centre)
  lava:    name of the lava tileset (default lava)

Grid characters:
  #  ground (the tiles are chosen from the neighbours, as the tileset's notes say)
  L  lava: painted with the lava tiles on the layer "Hazards", and each pool (a run of
     connected lava cells) gets one Lava rectangle object covering it
  .  air       and the object/deco characters, which stand in air cells:
  t tuft  T small tuft  f flowers  h heather  s stone  m mushroom  p sign post  g grave
Objects are points at the bottom centre of their cell (what stands on the ground there).
Every map gets a MainCamera and a LevelUISpawner object.
"""
import json
import random
import sys

GROUND = {
    "corner_tl": 0, "top": 1, "corner_tr": 2, "platform_l": 3, "platform_m": 4, "platform_r": 5,
    "block": 6, "top_flowers": 7, "left": 8, "fill": 9, "right": 10, "inner_tl": 11, "inner_tr": 12,
    "inner_t2": 13, "pillar_top": 14, "fill_stones": 15, "corner_bl": 16, "bottom": 17,
    "corner_br": 18, "inner_bl": 19, "inner_br": 20, "inner_b2": 21, "pillar_mid": 22,
    "pillar_bottom": 23,
}
DECO = {"t": 0, "T": 1, "f": 2, "h": 3, "s": 4, "m": 5, "p": 6, "g": 7}
LAVA = {"surface_l": 0, "surface_m": 1, "surface_r": 2, "surface_m2": 3, "body": 4, "body2": 5}


def parse(path):
    header, grid, objects = {}, [], {}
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
        else:
            header[key] = value
        i += 1
    for line in lines[i + 1:]:
        if line.strip():
            grid.append(line.rstrip())
    width = max(len(r) for r in grid)
    grid = [r.ljust(width, ".") for r in grid]
    return header, grid, objects


def solid(grid, x, y):
    h, w = len(grid), len(grid[0])
    if y < 0:
        return False  # the sky above the map is open
    if x < 0 or x >= w or y >= h:
        return True  # the map's sides and bottom continue as ground
    return grid[y][x] == "#"


def ground_tile(grid, x, y, rnd):
    a = lambda dx, dy: not solid(grid, x + dx, y + dy)
    up, down, left, right = a(0, -1), a(0, 1), a(-1, 0), a(1, 0)
    if up and down:
        if left and right:
            return GROUND["block"]
        return GROUND["platform_l" if left else "platform_r" if right else "platform_m"]
    if left and right:
        return GROUND["pillar_top" if up else "pillar_bottom" if down else "pillar_mid"]
    if up:
        if left:
            return GROUND["corner_tl"]
        if right:
            return GROUND["corner_tr"]
        return GROUND["top_flowers"] if rnd.random() < 0.12 else GROUND["top"]
    if down:
        return GROUND["corner_bl" if left else "corner_br" if right else "bottom"]
    if left:
        return GROUND["left"]
    if right:
        return GROUND["right"]
    ul, ur, dl, dr = a(-1, -1), a(1, -1), a(-1, 1), a(1, 1)
    if ul and ur:
        return GROUND["inner_t2"]
    if ul:
        return GROUND["inner_tl"]
    if ur:
        return GROUND["inner_tr"]
    if dl and dr:
        return GROUND["inner_b2"]
    if dl:
        return GROUND["inner_bl"]
    if dr:
        return GROUND["inner_br"]
    return GROUND["fill_stones"] if rnd.random() < 0.15 else GROUND["fill"]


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


def build(header, grid, objects, seed):
    rnd = random.Random(seed)
    h, w = len(grid), len(grid[0])
    ground_first, deco_first, lava_first = 1, 1 + 24, 1 + 24 + 8
    ground, deco, lava = [0] * (w * h), [0] * (w * h), [0] * (w * h)
    objs = []
    next_id = 1

    def add_object(name, template, px, py, props, size=None):
        nonlocal next_id
        o = {"id": next_id, "name": name, "type": template, "x": px, "y": py, "width": 0, "height": 0,
             "point": True, "rotation": 0, "visible": True}
        if size:
            o["width"], o["height"] = size
            del o["point"]
        if props:
            o["properties"] = [prop(k, v) for k, v in props.items()]
        objs.append(o)
        next_id += 1

    for y in range(h):
        for x in range(w):
            c = grid[y][x]
            if c == "#":
                ground[y * w + x] = ground_first + ground_tile(grid, x, y, rnd)
            elif c in DECO:
                deco[y * w + x] = deco_first + DECO[c]
            elif c == "L":
                top = y == 0 or grid[y - 1][x] != "L"
                if top:
                    left_open = x == 0 or grid[y][x - 1] != "L"
                    right_open = x == w - 1 or grid[y][x + 1] != "L"
                    name = "surface_l" if left_open else "surface_r" if right_open else (
                        "surface_m2" if rnd.random() < 0.3 else "surface_m")
                else:
                    name = "body2" if rnd.random() < 0.3 else "body"
                lava[y * w + x] = lava_first + LAVA[name]
            elif c in objects:
                template, props = objects[c]
                props = dict(props)
                centre = props.pop("@centre", None) is not None
                name = props.pop("name", template)
                add_object(name, template, x * 16 + 8, y * 16 + 8 if centre else (y + 1) * 16, props)
            elif c != ".":
                raise SystemExit(f"unknown grid character {c!r} at column {x + 1}, row {y + 1}")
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
    add_object("MainCamera", "MainCamera", w * 8, h * 8, {})
    add_object("LevelUISpawner", "LevelUISpawner", 0, 0, {})
    tileset = header.get("tileset", "moor_ground")
    decoset = header.get("deco", "moor_deco")
    lavaset = header.get("lava", "lava")
    folder = header.get("tilesets", "tilesets")
    layers = [
        {"id": 1, "name": "Deco", "type": "tilelayer", "width": w, "height": h, "x": 0, "y": 0,
         "opacity": 1, "visible": True, "data": deco},
        {"id": 2, "name": "Ground", "type": "tilelayer", "width": w, "height": h, "x": 0, "y": 0,
         "opacity": 1, "visible": True, "data": ground},
        {"id": 3, "name": "Objects", "type": "objectgroup", "draworder": "topdown", "objects": objs,
         "opacity": 1, "visible": True, "x": 0, "y": 0},
    ]
    tilesets = [
        {"firstgid": ground_first, "source": f"{folder}/{tileset}.tsj"},
        {"firstgid": deco_first, "source": f"{folder}/{decoset}.tsj"},
    ]
    if any(lava):
        layers.insert(2, {"id": 4, "name": "Hazards", "type": "tilelayer", "width": w, "height": h, "x": 0,
                          "y": 0, "opacity": 1, "visible": True, "data": lava})
        tilesets.append({"firstgid": lava_first, "source": f"{folder}/{lavaset}.tsj"})
    return {
        "compressionlevel": -1, "height": h, "width": w, "infinite": False, "layers": layers,
        "nextlayerid": 5, "nextobjectid": next_id, "orientation": "orthogonal",
        "renderorder": "right-down", "tiledversion": "1.8.2", "tileheight": 16, "tilewidth": 16,
        "type": "map", "version": "1.8", "backgroundcolor": header.get("background", "#222034"),
        "tilesets": tilesets,
    }


def main():
    if len(sys.argv) != 3:
        raise SystemExit("usage: ascii2tmj.py SKETCH.txt OUT.tmj")
    header, grid, objects = parse(sys.argv[1])
    m = build(header, grid, objects, seed=len(grid) * 7919 + len(grid[0]))
    # Tile data one row of the map per line, as Tiled's own files keep it readable.
    width = m["width"]
    blocks = {}
    for i, layer in enumerate(m["layers"]):
        if layer.get("type") == "tilelayer":
            data = layer["data"]
            rows = [",".join(str(v) for v in data[k:k + width]) for k in range(0, len(data), width)]
            blocks[f"__data{i}__"] = "[\n    " + ",\n    ".join(rows) + "]"
            layer["data"] = f"__data{i}__"
    text = json.dumps(m, indent=1)
    for key, block in blocks.items():
        text = text.replace(f'"{key}"', block)
    with open(sys.argv[2], "w") as f:
        f.write(text + "\n")


if __name__ == "__main__":
    main()
