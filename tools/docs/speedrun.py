#!/usr/bin/env python3
"""Screenshots of speed runs, and one contact sheet of them for the README.

    speedrun.py [--tool build/tools/docs/qm_speedrun_shots] [--out docs/speedrun.png] [--shots DIR]

Six views at 1920x1080, shown at half size two a row: the museum's hall with its trophies,
costumes and secrets, its three speed-run doors with the plaques of their best times, a run
with its clock, the result of a finished run and of a failed one with their splits against
the best run's, and the best run's ghost ahead of the wizard in a level.
"""
from shot_sheet import main

VIEWS = ("hall", "doors", "run", "ghost", "success", "failure")

if __name__ == "__main__":
    main("speedrun", "qm_speedrun_shots", __doc__, [f"speedrun_{v}" for v in VIEWS], columns=2, shrink=2)
