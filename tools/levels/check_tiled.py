#!/usr/bin/env python3
"""Checks that every scene map, and every map piece in a folder beside them (a course section
of the circus), opens in the Tiled editor and keeps all its tiles.

Tiled exports a map headless (QT_QPA_PLATFORM=offscreen tiled --export-map json IN OUT); it
fails on a map it cannot read and drops the tiles whose tileset it cannot resolve. Each map is
exported and its tile layers compared, cell for cell, with the map itself.

The tilesets find their images through SCENES_DIR/.generated, the link to the generated content that
the build renews. The check runs on a copy of the scenes whose link points at GENERATED_DIR, the
generated content of the build under test, so it holds for any build folder, whichever build renewed
the link last.
Usage: check_tiled.py SCENES_DIR GENERATED_DIR"""
import json
import os
import shutil
import subprocess
import sys
import tempfile


def tiles(m):
    return {l["name"]: l.get("data", []) for l in m.get("layers", []) if l.get("type") == "tilelayer"}


LINK = ".generated"


def copy_scenes(scenes, generated, into):
    """The scenes without the build's link, and a link of their own to `generated`."""
    shutil.copytree(scenes, into, ignore=lambda d, names: [LINK] if os.path.samefile(d, scenes) else [])
    os.symlink(os.path.abspath(generated), os.path.join(into, LINK))


def missing_images(scenes):
    """Tilesets whose image is not found (in the copy, so only through its own link)."""
    problems = []
    folder = os.path.join(scenes, "tilesets")
    for name in sorted(f for f in os.listdir(folder) if f.endswith(".tsj")):
        image = json.load(open(os.path.join(folder, name))).get("image")
        if image and not os.path.isfile(os.path.join(folder, image)):
            problems.append(f"tilesets/{name}: its image {image} is not found (tileset images are "
                            f"{LINK}/sprites/..., beside the maps)")
    return problems


def main():
    if len(sys.argv) != 3:
        raise SystemExit("usage: check_tiled.py SCENES_DIR GENERATED_DIR")
    tiled = shutil.which("tiled")
    if not tiled:
        print("tiled is not installed; skipping")
        return 77  # CTest's skip code
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", XDG_RUNTIME_DIR=tempfile.mkdtemp())
    maps = sorted(f for f in os.listdir(sys.argv[1]) if f.endswith(".tmj"))
    for sub in sorted(os.listdir(sys.argv[1])):
        folder = os.path.join(sys.argv[1], sub)
        if sub not in (LINK, "tilesets") and os.path.isdir(folder) and not os.path.islink(folder):
            maps += sorted(os.path.join(sub, f) for f in os.listdir(folder) if f.endswith(".tmj"))
    with tempfile.TemporaryDirectory() as work:
        scenes = os.path.join(work, "scenes")
        out = os.path.join(work, "exported")
        os.mkdir(out)
        copy_scenes(sys.argv[1], sys.argv[2], scenes)
        failures = missing_images(scenes)
        for name in maps:
            src = os.path.join(scenes, name)
            dst = os.path.join(out, name.replace(os.sep, "_"))
            r = subprocess.run([tiled, "--export-map", "json", src, dst], env=env, capture_output=True,
                               text=True, timeout=120)
            if r.returncode != 0 or not os.path.exists(dst):
                failures.append(f"{name}: Tiled cannot open it ({r.stderr.strip() or r.returncode})")
                continue
            before, after = tiles(json.load(open(src))), tiles(json.load(open(dst)))
            for layer, data in before.items():
                if after.get(layer) != data:
                    kept = sum(1 for v, w in zip(data, after.get(layer, [])) if v and v == w)
                    failures.append(f"{name}: layer {layer} keeps {kept} of {sum(1 for v in data if v)} tiles "
                                    "as they were")
    for f in failures:
        print(f)
    print(f"{len(maps)} maps, {len(failures)} problems")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
