#!/usr/bin/env bash
# Sets up a fresh machine, builds Quillmoor and starts it. Arguments go to the game
# (see scripts/play.sh --help), e.g. scripts/play.sh --scene TestingGround --touch
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
exec build/quillmoor "$@"
