#!/usr/bin/env bash
# Fuzzes the readers of the game's files and saves with libFuzzer (clang, address + undefined-behaviour
# sanitizers), in build-fuzz/.
#
#   scripts/fuzz.sh list                       the targets
#   scripts/fuzz.sh build                      build them
#   scripts/fuzz.sh ci                         every target for QM_FUZZ_SECONDS (default 6) from its
#                                              committed seeds, one per core at a time; fails when one
#                                              crashes (CI runs this)
#   scripts/fuzz.sh TARGET [SECONDS] [JOBS]    a long run of one target (default 600 s, 1 job); "all"
#                                              runs every target in turn for that long each
#   scripts/fuzz.sh repro TARGET FILE...       runs a target on saved inputs, with the log echoed
#
# A long run keeps its corpus in build-fuzz/corpus/TARGET (started from fuzz/corpus/TARGET) and writes
# what crashes, leaks, hangs or runs out of memory to build-fuzz/findings/TARGET/, with its log in
# build-fuzz/logs/TARGET.log; with JOBS above 1 it runs that many worker processes (libFuzzer's fork
# mode) and goes on after a finding.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
dir="$root/build-fuzz"

TARGETS=(map tileset replay game_data level_data wizard_data input_actions animator_graph sprite_sheet)

# The longest input each target is given: a little above its largest seed.
max_len() {
  case "$1" in
    map) echo 16384 ;;
    input_actions) echo 10240 ;;
    level_data) echo 8192 ;;
    replay | tileset | animator_graph | sprite_sheet) echo 4096 ;;
    *) echo 1024 ;;
  esac
}

usage() {
  sed -n '2,17p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
}

is_target() {
  local t
  for t in "${TARGETS[@]}"; do [ "$t" = "$1" ] && return 0; done
  return 1
}

build() {
  scripts/setup.sh >/dev/null
  local jobs
  jobs="$(nproc 2>/dev/null || echo 2)"
  # The animator target reads the game's sheets from the normal build's generated content when it exists.
  # Made without precompiled headers, this build also finds a file of those libraries that misses an
  # include of its own.
  # CI writes line tables only, as scripts/build.sh does.
  local debug_info="${QM_DEBUG_INFO-}"
  if [ -z "${QM_DEBUG_INFO+set}" ] && [ "${CI:-}" = true ]; then debug_info=lines; fi
  CC=clang CXX=clang++ cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQM_FUZZ=ON -DQM_WERROR=ON \
    -DQM_DEBUG_INFO="$debug_info" \
    -DQM_BUILD_TESTS=OFF -DQM_BUILD_BENCH=OFF -DQM_BUILD_CONTENT=OFF -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON \
    -DQM_GENERATED_DIR="$root/build/generated" >/dev/null
  cmake --build "$dir" --target qm_fuzz -j "$jobs"
}

sanitizer_env() {
  export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:allocator_may_return_null=1}"
  export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
  local symbolizer=/usr/lib/llvm-14/bin/llvm-symbolizer
  [ -x "$symbolizer" ] && export ASAN_SYMBOLIZER_PATH="$symbolizer"
  return 0
}

# The options every run shares: input size, a hang is a finding after 10 s, memory capped at 2 GiB.
common_options() {
  local t="$1"
  echo "-max_len=$(max_len "$t") -timeout=10 -rss_limit_mb=2048 -dict=$root/fuzz/dict/$t.dict -print_final_stats=1"
}

# run_ci: each target for a few seconds from the committed seeds; the new inputs go to a scratch corpus.
# A run takes one core, so as many targets run at once as there are cores; the lines come out in order.
run_ci() {
  local seconds="${QM_FUZZ_SECONDS:-6}" passed=0 failed=0 t
  local failures=()
  local jobs running=0
  jobs="$(nproc 2>/dev/null || echo 2)"
  build
  sanitizer_env
  for t in "${TARGETS[@]}"; do
    local work="$dir/ci/$t" findings="$dir/findings/$t"
    rm -rf "$work" "$dir/ci/$t.status"
    mkdir -p "$work" "$findings"
    if [ "$running" -ge "$jobs" ]; then
      wait -n || true
      running=$((running - 1))
    fi
    # shellcheck disable=SC2046
    (
      status=0
      "$dir/fuzz/fuzz_$t" $(common_options "$t") -max_total_time="$seconds" \
        -artifact_prefix="$findings/" "$work" "fuzz/corpus/$t" >"$dir/ci/$t.log" 2>&1 || status=$?
      echo "$status" >"$dir/ci/$t.status"
    ) &
    running=$((running + 1))
  done
  wait
  for t in "${TARGETS[@]}"; do
    if [ "$(cat "$dir/ci/$t.status" 2>/dev/null)" = 0 ]; then
      echo "fuzz $t: $(grep -o 'stat::number_of_executed_units: [0-9]*' "$dir/ci/$t.log" | grep -o '[0-9]*$') runs, clean"
      passed=$((passed + 1))
    else
      echo "fuzz $t: FAILED; the end of its log ($dir/ci/$t.log):"
      tail -n 60 "$dir/ci/$t.log"
      failed=$((failed + 1))
      failures+=("$t")
    fi
  done
  if [ "$failed" -gt 0 ]; then
    echo "fuzz: the inputs that failed are in $dir/findings/ (${failures[*]}); run them with" \
      "scripts/fuzz.sh repro TARGET FILE"
  fi
  echo "fuzz: $passed passed, $failed failed"
  [ "$failed" -eq 0 ]
}

run_long() {
  local t="$1" seconds="$2" jobs="$3"
  local corpus="$dir/corpus/$t" findings="$dir/findings/$t" log="$dir/logs/$t.log"
  mkdir -p "$corpus" "$findings" "$dir/logs"
  sanitizer_env
  local parallel=()
  if [ "$jobs" -gt 1 ]; then
    parallel=(-fork="$jobs" -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1)
  fi
  echo "fuzz $t: $seconds s on $jobs job(s); log $log, findings $findings/"
  local status=0
  # shellcheck disable=SC2046
  (cd "$dir/logs" && "$dir/fuzz/fuzz_$t" $(common_options "$t") -max_total_time="$seconds" \
    -artifact_prefix="$findings/" "${parallel[@]}" "$corpus" "$root/fuzz/corpus/$t") >"$log" 2>&1 || status=$?
  local runs
  runs="$(grep -oE '^#[0-9]+' "$log" | tail -n 1 | tr -d '#')"
  [ -n "$runs" ] || runs="$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | grep -o '[0-9]*$' | tail -n 1)"
  local found
  found="$(find "$findings" -type f | wc -l)"
  echo "fuzz $t: ${runs:-?} runs, exit $status, $found finding(s) in $findings/"
  return 0
}

repro() {
  local t="$1"
  shift
  sanitizer_env
  QM_FUZZ_ECHO=1 "$dir/fuzz/fuzz_$t" -runs=1 "$@"
}

[ $# -ge 1 ] || usage
case "$1" in
  list) printf '%s\n' "${TARGETS[@]}" ;;
  build) build ;;
  ci) run_ci ;;
  repro)
    [ $# -ge 3 ] && is_target "$2" || usage
    repro "${@:2}"
    ;;
  all | *)
    target="$1"
    seconds="${2:-600}"
    jobs="${3:-1}"
    [[ "$seconds" =~ ^[0-9]+$ && "$jobs" =~ ^[0-9]+$ && "$jobs" -ge 1 ]] || usage
    if [ "$target" = all ]; then
      build
      for t in "${TARGETS[@]}"; do run_long "$t" "$seconds" "$jobs"; done
    else
      is_target "$target" || { echo "fuzz: no target \"$target\" (scripts/fuzz.sh list)" >&2; exit 2; }
      build
      run_long "$target" "$seconds" "$jobs"
    fi
    ;;
esac
