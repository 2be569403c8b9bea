"""What the sheet makers of the picture-taking tools share: run a tool that writes its shots
into a folder (headless), then put the named ones on one contact sheet.

    from shot_sheet import main
    main("menus", "qm_menu_shots", __doc__, names, columns=3, shrink=2)

gives the script the options --tool, --out (docs/<name>.png) and --shots (keep the
full-size shots in that folder).
"""
import argparse
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.normpath(os.path.join(HERE, "..", ".."))


def main(name, tool, doc, names, columns, shrink):
    ap = argparse.ArgumentParser(description=doc, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--tool", default=os.path.join(REPO, "build", "tools", "docs", tool))
    ap.add_argument("--out", default=os.path.join(REPO, "docs", name + ".png"))
    ap.add_argument("--shots", default=None, help="keep the full-size shots here")
    a = ap.parse_args()
    shots = a.shots or tempfile.mkdtemp(prefix=f"qm-{name}-")
    os.makedirs(shots, exist_ok=True)
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", SDL_RENDER_DRIVER="software")
    r = subprocess.run([a.tool, shots], env=env, capture_output=True, text=True)
    if r.returncode != 0:
        raise SystemExit(f"the {name} shots failed:\n{r.stdout}\n{r.stderr}")
    files = [os.path.join(shots, n + ".png") for n in names]
    missing = [f for f in files if not os.path.exists(f)]
    if missing:
        raise SystemExit(f"the {name} shots lack {', '.join(missing)}")
    sheet = os.path.join(HERE, "contact_sheet.py")
    subprocess.run([sys.executable, sheet, "--out", a.out, "--columns", str(columns), "--shrink", str(shrink)] + files,
                   check=True)
