#!/usr/bin/env bash
# Configures and builds Quillmoor. Usage: scripts/build.sh [asan]
#   (no argument)  optimised build with debug info in build/
#   asan           address + undefined-behaviour sanitizer build in build-asan/ (tests only, no benchmarks)
# Both treat warnings as errors (QM_WERROR); a plain cmake build only shows them.
set -euo pipefail
cd "$(dirname "$0")/.."

kind="${1:-release}"
jobs="$(nproc 2>/dev/null || echo 2)"
# On a machine shared with other builds, start no new compile while the load is above the core count
# (QM_LOAD_LIMIT overrides); alone on a machine this changes nothing.
load_limit="${QM_LOAD_LIMIT:-$((jobs + 2))}"
# CI builds write line tables only (a quarter less compiling, stack traces keep their lines);
# QM_DEBUG_INFO=""|lines|none overrides.
if [ -z "${QM_DEBUG_INFO+set}" ] && [ "${CI:-}" = true ]; then QM_DEBUG_INFO=lines; fi
debug_info="-DQM_DEBUG_INFO=${QM_DEBUG_INFO:-}"
# lld links the large test programs in a third of the time of the default linker.
linker="-DQM_LINKER=${QM_LINKER-$(command -v ld.lld >/dev/null && echo lld || true)}"
case "$kind" in
  release)
    dir=build
    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQM_WERROR=ON "$debug_info" "$linker" >/dev/null
    ;;
  asan)
    # The sanitizer build uses the content the normal build generates.
    cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQM_WERROR=ON "$debug_info" "$linker" >/dev/null
    cmake --build build --target qm_content -j "$jobs" -- -l "$load_limit"
    dir=build-asan
    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Debug -DQM_SANITIZE=ON -DQM_WERROR=ON "$debug_info" "$linker" -DQM_BUILD_BENCH=OFF -DQM_BUILD_CONTENT=OFF \
      -DQM_GENERATED_DIR="$PWD/build/generated" >/dev/null
    ;;
  *)
    echo "usage: scripts/build.sh [asan]" >&2
    exit 2
    ;;
esac
cmake --build "$dir" -j "$jobs" -- -l "$load_limit"
