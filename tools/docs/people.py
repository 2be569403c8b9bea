#!/usr/bin/env python3
"""Screenshots of the game's people and one contact sheet of them for the README.

    people.py [--tool build/tools/docs/qm_people_shots] [--out docs/people.png] [--shots DIR]

The town's people with their speech bubbles up (at the start of the street, by the
circus house, by the costumes, by the shop, the merchant by the potion sign), the
merchant stepping up to the wizard in a level and talking once he walks up, and his
wagon with its counters, at 1920x1080; the sheet shows them at a quarter size, two to
a row.
"""
from shot_sheet import main

NAMES = ["people_" + view for view in ("town_start", "town_circus", "town_costumes", "town_coins",
                                        "town_merchant", "merchant_steps_up", "merchant_talks", "wagon")]

if __name__ == "__main__":
    main("people", "qm_people_shots", __doc__, NAMES, columns=2, shrink=4)
