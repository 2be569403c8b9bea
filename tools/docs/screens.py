#!/usr/bin/env python3
"""Screenshots of every scene of the game, and one contact sheet of them for the README.

    screens.py [--game build/quillmoor] [--out docs/screens.png] [--shots DIR] [SCENE...]

For each scene (default: every map in content/scenes whose name has no "Testing"), one
picture 90 frames after the start at its spawner, and one at its busy point when
tools/docs/busy_points.txt names one ("SCENE COLUMN [ROW]": the spawner moved to that
tile, in a copy of the content folder, its background layers shifted as far as they would
have drifted on the way there). Each run starts from a fresh save folder. The splash
screen is taken twice: on a first launch (the privacy notice) and on the next one, in the
same save folder, as its logo is being written out; the title as its lightning strikes,
and the end of the game once its credits have risen into the sky.
"""
import argparse
import glob
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.normpath(os.path.join(HERE, "..", ".."))


def busy_points():
    out = {}
    path = os.path.join(HERE, "busy_points.txt")
    if os.path.exists(path):
        for line in open(path):
            parts = line.split("#")[0].split()
            if len(parts) >= 2:
                out[parts[0]] = (int(parts[1]), int(parts[2]) if len(parts) > 2 else None)
    return out


# The frame to take where 90 is not the one: the title's first flash of lightning, the
# credits risen into the sky over the end of the game.
FRAMES = {"Title": 78, "EndGame": 540}
# The splash screen's second launch: the lantern lit and the name half written.
SPLASH_LOGO_FRAME = 95


def shoot(game, content, scene, png, data, frames=None):
    frames = frames or FRAMES.get(scene, 90)
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", QUILLMOOR_CONTENT_DIR=content)
    r = subprocess.run([game, "--headless", "--scene", scene, "--frames", str(frames), "--data-dir", data,
                        "--screenshot", png], env=env, capture_output=True, text=True)
    if r.returncode != 0 or not os.path.exists(png):
        raise SystemExit(f"{scene}: the game failed:\n{r.stdout}\n{r.stderr}")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--game", default=os.path.join(REPO, "build", "quillmoor"))
    ap.add_argument("--out", default=os.path.join(REPO, "docs", "screens.png"))
    ap.add_argument("--shots", default=None, help="keep the full-size shots here")
    ap.add_argument("scenes", nargs="*")
    a = ap.parse_args()
    scenes = a.scenes or sorted(
        os.path.splitext(os.path.basename(p))[0] for p in glob.glob(os.path.join(REPO, "content", "scenes", "*.tmj"))
        if "Testing" not in os.path.basename(p))
    order = ["SplashScreen", "Title", "Intro", "Town", "LevelSelectW01"]
    # A later world's room comes just before its levels.
    scenes.sort(key=lambda s: (order.index(s) if s in order else len(order),
                               re.sub(r"^LevelSelect(W\d\d)$", r"\1L00", s)))
    points = busy_points()
    work = tempfile.mkdtemp(prefix="qm-screens-")
    shots_dir = a.shots or os.path.join(work, "shots")
    os.makedirs(shots_dir, exist_ok=True)
    content = os.path.join(work, "content")
    shutil.copytree(os.path.join(REPO, "content"), content)
    shots = []
    for scene in scenes:
        png = os.path.join(shots_dir, f"{scene}.png")
        data = tempfile.mkdtemp(dir=work)
        shoot(a.game, os.path.join(REPO, "content"), scene, png, data)
        shots.append(png)
        if scene == "SplashScreen":
            png = os.path.join(shots_dir, f"{scene}_logo.png")
            shoot(a.game, os.path.join(REPO, "content"), scene, png, data, SPLASH_LOGO_FRAME)
            shots.append(png)
        if scene in points:
            col, row = points[scene]
            path = os.path.join(content, "scenes", f"{scene}.tmj")
            m = json.load(open(os.path.join(REPO, "content", "scenes", f"{scene}.tmj")))
            objects = [o for layer in m["layers"] for o in layer.get("objects", [])]
            moved = (0.0, 0.0)
            for o in objects:
                if o.get("type") == "WizardSpawner":
                    x, y = col * 16 + 8, (row + 1) * 16 if row is not None else o["y"]
                    moved = (x - o["x"], y - o["y"])
                    o["x"], o["y"] = x, y
            # Background layers drift from where the wizard starts: shift them as far as
            # they would have drifted on the way from the real spawner to the busy point.
            tile_layers = {}
            def gather(layers):
                for layer in layers:
                    tile_layers[layer["name"]] = layer
                    gather(layer.get("layers", []))
            gather(m["layers"])
            for o in objects:
                if o.get("type") == "ParallaxLayer":
                    props = {p["name"]: p["value"] for p in o.get("properties", [])}
                    layer = tile_layers.get(props.get("Layer"))
                    if layer is not None:
                        layer["offsetx"] = layer.get("offsetx", 0) + moved[0] * props.get("XScroll", 0)
                        layer["offsety"] = layer.get("offsety", 0) + moved[1] * props.get("YScroll", 0)
            json.dump(m, open(path, "w"))
            png = os.path.join(shots_dir, f"{scene}_busy.png")
            shoot(a.game, content, scene, png, tempfile.mkdtemp(dir=work))
            shots.append(png)
        print(scene, "done", flush=True)
    os.makedirs(os.path.dirname(a.out), exist_ok=True)
    subprocess.run([sys.executable, os.path.join(HERE, "contact_sheet.py"), "--out", a.out, "--columns", "4"] + shots,
                   check=True)
    if not a.shots:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
