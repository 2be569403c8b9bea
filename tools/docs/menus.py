#!/usr/bin/env python3
"""Screenshots of the in-game menus and one contact sheet of them for the README.

    menus.py [--tool build/tools/docs/qm_menu_shots] [--out docs/menus.png] [--shots DIR]

The shots (pause menu, dialog, camera page, controls page waiting for a key, touch-button
editor, hit flash, secret banner, touch-button page, assists page, the touch buttons at
150 %) are taken at 1920x1080, 1280x720 and 2340x1080; the sheet shows the 1920x1080 ones
and the menu, its dialog, the controls page, the editor, the two pages and the large
buttons at the two other sizes, half size.
"""
from shot_sheet import main

NAMES = [f"{s}_1920x1080" for s in ("pause", "dialog", "camera", "controls", "layout", "hit", "secret", "touch",
                                     "assists", "buttons")]
NAMES += [f"{s}_{size}" for size in ("1280x720", "2340x1080")
          for s in ("pause", "dialog", "controls", "layout", "touch", "assists", "buttons")]

if __name__ == "__main__":
    main("menus", "qm_menu_shots", __doc__, NAMES, columns=3, shrink=2)
