#!/usr/bin/env python3
"""Screenshots of the moor's secrets and one contact sheet of them for the README.

    secrets.py [--tool build/tools/docs/qm_secret_shots] [--out docs/secrets.png] [--shots DIR]

Six views at 1920x1080, shown at half size two a row: the first world's room with its
room-number signs (two secrets found), a letter in its hollow unseen and lit, the secret
word's door, its panel with the phrase half typed, and the hidden room of wizards.
"""
from shot_sheet import main

VIEWS = ("room_numbers", "door", "letter_unseen", "letter_lit", "panel", "hidden_room")

if __name__ == "__main__":
    main("secrets", "qm_secret_shots", __doc__, [f"secret_{v}" for v in VIEWS], columns=2, shrink=2)
