#!/usr/bin/env python3
"""Checks that every scene map opens in the Tiled editor and keeps all its tiles.

Tiled exports a map headless (QT_QPA_PLATFORM=offscreen tiled --export-map json IN OUT); it
fails on a map it cannot read and drops the tiles whose tileset it cannot resolve. Each map is
exported and its tile layers compared, cell for cell, with the map itself.
Usage: check_tiled.py SCENES_DIR"""
import json
import os
import shutil
import subprocess
import sys
import tempfile


def tiles(m):
    return {l["name"]: l.get("data", []) for l in m.get("layers", []) if l.get("type") == "tilelayer"}


def main():
    if len(sys.argv) != 2:
        raise SystemExit("usage: check_tiled.py SCENES_DIR")
    tiled = shutil.which("tiled")
    if not tiled:
        print("tiled is not installed; skipping")
        return 77  # CTest's skip code
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", XDG_RUNTIME_DIR=tempfile.mkdtemp())
    failures = []
    maps = sorted(f for f in os.listdir(sys.argv[1]) if f.endswith(".tmj"))
    with tempfile.TemporaryDirectory() as out:
        for name in maps:
            src = os.path.join(sys.argv[1], name)
            dst = os.path.join(out, name)
            r = subprocess.run([tiled, "--export-map", "json", src, dst], env=env, capture_output=True,
                               text=True, timeout=120)
            if r.returncode != 0 or not os.path.exists(dst):
                failures.append(f"{name}: Tiled cannot open it ({r.stderr.strip() or r.returncode})")
                continue
            before, after = tiles(json.load(open(src))), tiles(json.load(open(dst)))
            for layer, data in before.items():
                if after.get(layer) != data:
                    kept = sum(1 for v in after.get(layer, []) if v)
                    failures.append(f"{name}: layer {layer} keeps {kept} of {sum(1 for v in data if v)} tiles")
    for f in failures:
        print(f)
    print(f"{len(maps)} maps, {len(failures)} problems")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
