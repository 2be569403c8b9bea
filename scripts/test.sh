#!/usr/bin/env bash
# Sets up a fresh machine, builds Quillmoor and runs every test.
# Usage: scripts/test.sh [asan]   (asan: the same tests in the sanitizer build)
set -euo pipefail
cd "$(dirname "$0")/.."

kind="${1:-release}"
scripts/setup.sh
scripts/build.sh "$kind"
dir=build
[ "$kind" = asan ] && dir=build-asan

export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software
# SDL and the system libraries keep a few allocations until exit; leaks of our own code show up in the
# unit tests, which run without SDL.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
skip=()
if [ "$kind" = asan ]; then
  # Under the sanitizers the playthrough walks every level's route one after another, loads and
  # unloads included, so the per-level route cases and the background checks (drawing arithmetic)
  # only repeat it; random play keeps each world's first level, its room, its boss and every other
  # scene. The release run above runs all of them.
  skip=(-E '^(Levels/Routes[.]|WorldLevels/BackgroundCover[.])|^Scenes/Soak[.].*/W[0-9][0-9]L0[2-9]$')
fi
ctest --test-dir "$dir" --output-on-failure -j "$(nproc 2>/dev/null || echo 2)" --timeout 600 "${skip[@]}"
