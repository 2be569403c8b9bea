#!/usr/bin/env python3
"""Screenshots of the moor's secrets and one contact sheet of them for the README.

    secrets.py [--tool build/tools/docs/qm_secret_shots] [--out docs/secrets.png] [--shots DIR]

Six views at 1920x1080, shown at half size two a row: the first world's room with its
room-number signs (two secrets found), a letter in its hollow unseen and lit, the secret
word's door, its panel with the phrase half typed, and the hidden room of wizards.
"""
import argparse
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.normpath(os.path.join(HERE, "..", ".."))
VIEWS = ("room_numbers", "door", "letter_unseen", "letter_lit", "panel", "hidden_room")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--tool", default=os.path.join(REPO, "build", "tools", "docs", "qm_secret_shots"))
    ap.add_argument("--out", default=os.path.join(REPO, "docs", "secrets.png"))
    ap.add_argument("--shots", default=None, help="keep the full-size shots here")
    a = ap.parse_args()
    shots = a.shots or tempfile.mkdtemp(prefix="qm-secrets-")
    os.makedirs(shots, exist_ok=True)
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", SDL_RENDER_DRIVER="software")
    r = subprocess.run([a.tool, shots], env=env, capture_output=True, text=True)
    if r.returncode != 0:
        raise SystemExit(f"the secret shots failed:\n{r.stdout}\n{r.stderr}")
    files = [os.path.join(shots, f"secret_{v}.png") for v in VIEWS]
    sheet = os.path.join(HERE, "contact_sheet.py")
    subprocess.run([sys.executable, sheet, "--out", a.out, "--columns", "2", "--shrink", "2"] + files, check=True)


if __name__ == "__main__":
    main()
