#!/usr/bin/env python3
"""Screenshots of what the screen tells the player about a level, and one contact sheet of
them for the README.

    feedback.py [--tool build/tools/docs/qm_feedback_shots] [--out docs/feedback.png] [--shots DIR]

Four views at 1920x1080, shown at half size two a row: a level's name as the wizard enters it,
the coins a death took under the coin count, the tally of a finished level over the exit
transition, and the first world's room with the stars over the doors of finished levels.
"""
from shot_sheet import main

VIEWS = ("name", "coinloss", "tally", "room")

if __name__ == "__main__":
    main("feedback", "qm_feedback_shots", __doc__, [f"feedback_{v}" for v in VIEWS], columns=2, shrink=2)
