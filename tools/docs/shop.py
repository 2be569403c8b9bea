#!/usr/bin/env python3
"""Screenshots of the shop and one contact sheet of them for the README.

    shop.py [--tool build/tools/docs/qm_shop_shots] [--out docs/shop.png] [--shots DIR]

The shop's two views, the counter (the upgrades) and the wardrobe (the costumes), are
taken at 1920x1080, 2340x1080 and 1280x720; the sheet shows them at half size, the
counter and the wardrobe side by side, one screen size a row.
"""
from shot_sheet import main

NAMES = [f"shop_{view}_{size}" for size in ("1920x1080", "2340x1080", "1280x720") for view in ("counter", "wardrobe")]

if __name__ == "__main__":
    main("shop", "qm_shop_shots", __doc__, NAMES, columns=2, shrink=2)
