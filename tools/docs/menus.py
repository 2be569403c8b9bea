#!/usr/bin/env python3
"""Screenshots of the in-game menus and one contact sheet of them for the README.

    menus.py [--tool build/tools/docs/qm_menu_shots] [--out docs/menus.png] [--shots DIR]

The shots (pause menu, dialog, camera page, controls page waiting for a key, touch-button
editor, hit flash, secret banner, touch-button page, assists page, the touch buttons at
150 %) are taken at 1920x1080, 1280x720 and 2340x1080; the sheet shows the 1920x1080 ones
and the menu, its dialog, the controls page, the editor, the two pages and the large
buttons at the two other sizes, half size.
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
    ap.add_argument("--tool", default=os.path.join(REPO, "build", "tools", "docs", "qm_menu_shots"))
    ap.add_argument("--out", default=os.path.join(REPO, "docs", "menus.png"))
    ap.add_argument("--shots", default=None, help="keep the full-size shots here")
    a = ap.parse_args()
    shots = a.shots or tempfile.mkdtemp(prefix="qm-menus-")
    os.makedirs(shots, exist_ok=True)
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", SDL_RENDER_DRIVER="software")
    r = subprocess.run([a.tool, shots], env=env, capture_output=True, text=True)
    if r.returncode != 0:
        raise SystemExit(f"the menu shots failed:\n{r.stdout}\n{r.stderr}")
    names = [f"{s}_1920x1080" for s in ("pause", "dialog", "camera", "controls", "layout", "hit", "secret", "touch",
                                         "assists", "buttons")]
    names += [f"{s}_{size}" for size in ("1280x720", "2340x1080")
              for s in ("pause", "dialog", "controls", "layout", "touch", "assists", "buttons")]
    sheet = os.path.join(HERE, "contact_sheet.py")
    files = [os.path.join(shots, n + ".png") for n in names]
    subprocess.run([sys.executable, sheet, "--out", a.out, "--columns", "3", "--shrink", "2"] + files, check=True)


if __name__ == "__main__":
    main()
