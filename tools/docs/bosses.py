#!/usr/bin/env python3
"""Screenshots of the bosses and one contact sheet of them for the README.

    bosses.py [--shots build/qm_bossshots-bin] [--out docs/bosses.png] [--keep DIR]

Runs qm_bossshots (built with the game) on TestingBosses: a row per boss (the knight, the
tree, the reaper, the devil, the cinder knight), at rest, winding up, attacking, flashing
under a hit, dying, and what it leaves behind.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.normpath(os.path.join(HERE, "..", ".."))
BOSSES = ["knight", "tree", "reaper", "devil", "cinder_knight"]
MOMENTS = ["1rest", "2windup", "3attack", "4hit", "5dying", "6glow"]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--shots", default=os.path.join(REPO, "build", "tools", "bossshots", "qm_bossshots"))
    ap.add_argument("--out", default=os.path.join(REPO, "docs", "bosses.png"))
    ap.add_argument("--keep", default=None, help="keep the full-size shots here")
    a = ap.parse_args()
    work = a.keep or tempfile.mkdtemp(prefix="qm-bosses-")
    os.makedirs(work, exist_ok=True)
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", SDL_RENDER_DRIVER="software",
               QUILLMOOR_CONTENT_DIR=os.path.join(REPO, "content"))
    r = subprocess.run([a.shots, work], env=env, capture_output=True, text=True)
    if r.returncode != 0:
        raise SystemExit(f"qm_bossshots failed:\n{r.stdout}\n{r.stderr}")
    shots = [os.path.join(work, f"{b}_{m}.png") for b in BOSSES for m in MOMENTS]
    os.makedirs(os.path.dirname(a.out), exist_ok=True)
    subprocess.run([sys.executable, os.path.join(HERE, "contact_sheet.py"), "--out", a.out, "--columns",
                    str(len(MOMENTS))] + shots, check=True)
    if not a.keep:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
