#!/usr/bin/env python3
"""Screenshots of the circus chase and one contact sheet of them for the README.

    circus.py [--tool build/tools/docs/qm_circus_shots] [--out docs/circus.png] [--shots DIR]

Four views at 1920x1080, shown at half size two a row: the challenge panel in the ring's
booth, the chase with the spike wall close behind, the failure banner, and the success
banner with the reward at the finish flag.
"""
import argparse
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.normpath(os.path.join(HERE, "..", ".."))
VIEWS = ("panel", "chase", "failed", "success")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--tool", default=os.path.join(REPO, "build", "tools", "docs", "qm_circus_shots"))
    ap.add_argument("--out", default=os.path.join(REPO, "docs", "circus.png"))
    ap.add_argument("--shots", default=None, help="keep the full-size shots here")
    a = ap.parse_args()
    shots = a.shots or tempfile.mkdtemp(prefix="qm-circus-")
    os.makedirs(shots, exist_ok=True)
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", SDL_RENDER_DRIVER="software")
    r = subprocess.run([a.tool, shots], env=env, capture_output=True, text=True)
    if r.returncode != 0:
        raise SystemExit(f"the circus shots failed:\n{r.stdout}\n{r.stderr}")
    files = [os.path.join(shots, f"circus_{v}.png") for v in VIEWS]
    sheet = os.path.join(HERE, "contact_sheet.py")
    subprocess.run([sys.executable, sheet, "--out", a.out, "--columns", "2", "--shrink", "2"] + files, check=True)


if __name__ == "__main__":
    main()
