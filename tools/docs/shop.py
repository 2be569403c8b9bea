#!/usr/bin/env python3
"""Screenshots of the shop and one contact sheet of them for the README.

    shop.py [--tool build/tools/docs/qm_shop_shots] [--out docs/shop.png] [--shots DIR]

The shop's two views, the counter (the upgrades) and the wardrobe (the costumes), are
taken at 1920x1080, 2340x1080 and 1280x720; the sheet shows them at half size, the
counter and the wardrobe side by side, one screen size a row.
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
    ap.add_argument("--tool", default=os.path.join(REPO, "build", "tools", "docs", "qm_shop_shots"))
    ap.add_argument("--out", default=os.path.join(REPO, "docs", "shop.png"))
    ap.add_argument("--shots", default=None, help="keep the full-size shots here")
    a = ap.parse_args()
    shots = a.shots or tempfile.mkdtemp(prefix="qm-shop-")
    os.makedirs(shots, exist_ok=True)
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", SDL_RENDER_DRIVER="software")
    r = subprocess.run([a.tool, shots], env=env, capture_output=True, text=True)
    if r.returncode != 0:
        raise SystemExit(f"the shop shots failed:\n{r.stdout}\n{r.stderr}")
    names = [f"shop_{view}_{size}" for size in ("1920x1080", "2340x1080", "1280x720")
             for view in ("counter", "wardrobe")]
    sheet = os.path.join(HERE, "contact_sheet.py")
    files = [os.path.join(shots, n + ".png") for n in names]
    subprocess.run([sys.executable, sheet, "--out", a.out, "--columns", "2", "--shrink", "2"] + files, check=True)


if __name__ == "__main__":
    main()
