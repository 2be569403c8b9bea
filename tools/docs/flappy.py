#!/usr/bin/env python3
"""Screenshots of the flight over the roofs and one contact sheet of them for the README.

    flappy.py [--tool build/tools/docs/qm_flappy_shots] [--out docs/flappy.png] [--shots DIR]

The shots (the feather in its nook in the moorland woods, a flight between the stacks with its score, Tobbin laughing at a short flight
and cheering a long one) are taken at 1920x1080 and shown half size.
"""
import argparse
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.normpath(os.path.join(HERE, "..", ".."))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--tool", default=os.path.join(REPO, "build", "tools", "docs", "qm_flappy_shots"))
    ap.add_argument("--out", default=os.path.join(REPO, "docs", "flappy.png"))
    ap.add_argument("--shots", default=None, help="keep the full-size shots here")
    a = ap.parse_args()
    shots = a.shots or tempfile.mkdtemp(prefix="qm-flappy-")
    os.makedirs(shots, exist_ok=True)
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", SDL_RENDER_DRIVER="software")
    r = subprocess.run([a.tool, shots], env=env, capture_output=True, text=True)
    if r.returncode != 0:
        raise SystemExit(f"the flight's shots failed:\n{r.stdout}\n{r.stderr}")
    files = [os.path.join(shots, f"flappy_{n}.png") for n in ("feather", "flight", "laugh", "cheer")]
    sheet = os.path.join(HERE, "contact_sheet.py")
    subprocess.run([sys.executable, sheet, "--out", a.out, "--columns", "2", "--shrink", "2"] + files, check=True)


if __name__ == "__main__":
    sys.exit(main())
