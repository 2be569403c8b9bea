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
ctest --test-dir "$dir" --output-on-failure -j "$(nproc 2>/dev/null || echo 2)" --timeout 600
