#!/usr/bin/env python3
"""Screenshots of the circus chase and one contact sheet of them for the README.

    circus.py [--tool build/tools/docs/qm_circus_shots] [--out docs/circus.png] [--shots DIR]

Four views at 1920x1080, shown at half size two a row: the challenge panel in the ring's
booth, the chase with the spike wall close behind, the failure banner, and the success
banner with the reward at the finish flag.
"""
from shot_sheet import main

VIEWS = ("panel", "chase", "failed", "success")

if __name__ == "__main__":
    main("circus", "qm_circus_shots", __doc__, [f"circus_{v}" for v in VIEWS], columns=2, shrink=2)
