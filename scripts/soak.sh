#!/usr/bin/env bash
# Soak: plays every scene with random input through the real game in the sanitizer build, and reports
# each run's memory (resident set) soon after the start and at the end, its peak, and the errors logged.
#
#   scripts/soak.sh [SECONDS] [SCENE...]
#
# SECONDS (default 3600) is the whole soak, shared out evenly between the scenes (default: every map in
# content/scenes/). Each scene gets a random replay (the keyboard: walking mostly onwards, jumps, shots,
# doors; deaths and scene changes happen as they come) long enough to fill its share, measured by a
# short timing run first. Replays, logs and a summary table are kept in build-asan/soak/. Exits non-zero
# when a run fails or a sanitizer reports. QM_SOAK_SEED changes the random input (default 1).
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"

seconds="${1:-3600}"
[[ "$seconds" =~ ^[0-9]+$ ]] || { sed -n '2,11p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2; }
shift || true
scenes=("$@")
if [ "${#scenes[@]}" -eq 0 ]; then
  for f in content/scenes/*.tmj; do scenes+=("$(basename "$f" .tmj)"); done
fi

scripts/setup.sh >/dev/null
scripts/build.sh asan >/dev/null
game="$root/build-asan/quillmoor"
out="$root/build-asan/soak"
rm -rf "$out"
mkdir -p "$out"

export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software
# As in the tests: SDL keeps a few allocations until exit, so no leak report; anything else stops the run.
# The quarantine of freed memory is kept small, so that the resident set follows what the game holds.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1:quarantine_size_mb=16}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
seed="${QM_SOAK_SEED:-1}"
share=$((seconds / ${#scenes[@]}))
[ "$share" -ge 5 ] || share=5

# make_replay SCENE FRAMES SEED FILE: random keyboard play, as the soak test of the content plays.
make_replay() {
  python3 - "$@" <<'EOF'
import json, random, sys
scene, frames, seed, path = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
rng = random.Random(f"{scene}:{seed}")
left, right, jump, shoot, use = ("<Keyboard>/leftArrow", "<Keyboard>/rightArrow", "<Keyboard>/upArrow",
                                 "<Keyboard>/space", "<Keyboard>/e")
with open(path, "w") as out:
    out.write(json.dumps({"replay": 1, "seed": seed, "scene": scene, "width": 1920, "height": 1080}) + "\n")
    direction = 0
    for f in range(0, frames, 12):
        sets = {}
        r = rng.random()
        nxt = 1 if r < 0.6 else -1 if r < 0.85 else 0
        if nxt != direction:
            sets[left] = 1 if nxt < 0 else 0
            sets[right] = 1 if nxt > 0 else 0
            direction = nxt
        pressed = [k for k, p in ((jump, 0.5), (shoot, 0.6), (use, 0.05)) if rng.random() < p]
        for k in pressed:
            sets[k] = 1
        if sets:
            out.write(json.dumps({"f": f, "set": sets}) + "\n")
        if pressed:
            out.write(json.dumps({"f": f + 1, "set": {k: 0 for k in pressed}}) + "\n")
    out.write(json.dumps({"f": frames, "set": {left: 0, right: 0}}) + "\n")
EOF
}

rss_kb() { awk '/^VmRSS:/ {print $2}' "/proc/$1/status" 2>/dev/null || true; }
hwm_kb() { awk '/^VmHWM:/ {print $2}' "/proc/$1/status" 2>/dev/null || true; }

summary="$out/summary.txt"
printf '%-18s %9s %9s %11s %11s %11s %7s %s\n' scene frames seconds "start RSS" "end RSS" "peak RSS" errors \
  result | tee "$summary"
failed=0
for scene in "${scenes[@]}"; do
  data="$out/$scene.data"
  mkdir -p "$data"
  # The time a frame of this scene takes in this build: two short runs, so that starting up cancels out.
  timing_ok=1 times=()
  for n in 60 360; do
    t0=$(date +%s.%N)
    "$game" --headless --scene "$scene" --frames "$n" --seed "$seed" --data-dir "$data" \
      >"$out/$scene.timing.log" 2>&1 || timing_ok=0
    times+=("$(python3 -c "print($(date +%s.%N) - $t0)")")
  done
  if [ "$timing_ok" -ne 1 ]; then
    printf '%-18s %s\n' "$scene" "the timing run failed: $out/$scene.timing.log" | tee -a "$summary"
    failed=$((failed + 1))
    continue
  fi
  frames=$(python3 -c "d = max(${times[1]} - ${times[0]}, 0.01); print(max(600, int(300 / d * max($share - ${times[0]}, 1))))")
  replay="$out/$scene.replay"
  make_replay "$scene" "$frames" "$seed" "$replay"

  log="$out/$scene.log"
  start=$(date +%s)
  "$game" --headless --replay "$replay" --data-dir "$data" >"$log" 2>&1 &
  pid=$!
  first="" last="" peak=""
  # The start figure is taken once the scene has loaded and played a moment (two seconds in).
  while kill -0 "$pid" 2>/dev/null; do
    now=$(rss_kb "$pid")
    if [ -n "$now" ]; then
      [ -z "$first" ] && [ $(($(date +%s) - start)) -ge 2 ] && first="$now"
      last="$now"
      peak=$(hwm_kb "$pid")
    fi
    sleep 0.5
  done
  status=0
  wait "$pid" || status=$?
  elapsed=$(($(date +%s) - start))
  errors=$(grep -c '^\[error\]' "$log" || true)
  result=ok
  if [ "$status" -ne 0 ] || grep -q 'Sanitizer\|runtime error' "$log"; then
    result="FAILED (exit $status, $log)"
    failed=$((failed + 1))
  fi
  [ -n "$first" ] || first="$last"
  printf '%-18s %9s %9s %8s kB %8s kB %8s kB %7s %s\n' "$scene" "$frames" "$elapsed" "${first:-?}" "${last:-?}" \
    "${peak:-?}" "$errors" "$result" | tee -a "$summary"
done
echo "soak: ${#scenes[@]} scenes, $failed failed; table in $summary"
[ "$failed" -eq 0 ]
