#!/usr/bin/env bash
# Runs the monkey headless, one seed per process in parallel, each on a fresh save store:
#   tools/monkey.sh [PRESET] [SECONDS] [SEED...]        (default: asan, 120 game seconds, seeds 1-4)
# SCENE=NAME starts each run in that scene (--scene); otherwise from the first scene with ads on.
# Prints each seed's summary (or its failure and the log lines before it) and the wall time;
# exits 1 when any run fails. Sanitizer reports end their run with a failure too.
set -uo pipefail
cd "$(dirname "$0")/.."
PRESET="${1:-asan}"
SECONDS_OF_PLAY="${2:-120}"
shift $(($# < 2 ? $# : 2))
SEEDS=("$@")
[ ${#SEEDS[@]} -eq 0 ] && SEEDS=(1 2 3 4)
BIN="build/$PRESET/stuntcity"
[ -x "$BIN" ] || { echo "monkey: no $BIN (build the $PRESET preset first)" >&2; exit 2; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
args=()
if [ -n "${SCENE:-}" ]; then
  args=(--scene "$SCENE")
  printf 'set @AdsManager disableAds false\nmonkey %s\n' "$SECONDS_OF_PLAY" >"$work/script.txt"
else
  printf 'frames 1\nset @AdsManager disableAds false\nmonkey %s\n' "$SECONDS_OF_PLAY" >"$work/script.txt"
fi
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp"

start=$(date +%s)
for seed in "${SEEDS[@]}"; do
  mkdir -p "$work/$seed"
  "$BIN" --headless --seed "$seed" --save-dir "$work/$seed" "${args[@]}" \
    --script "$work/script.txt" >"$work/$seed.log" 2>&1 &
  echo $! >"$work/$seed.pid"
done
status=0
for seed in "${SEEDS[@]}"; do
  if wait "$(cat "$work/$seed.pid")"; then
    grep '^monkey: seed' "$work/$seed.log" | tail -1
  else
    status=1
    echo "monkey: seed $seed FAILED:" >&2
    tail -n 40 "$work/$seed.log" >&2
  fi
done
echo "monkey: ${#SEEDS[@]} runs of $SECONDS_OF_PLAY game seconds${SCENE:+ from $SCENE} ($PRESET) in $(($(date +%s) - start)) s of wall time"
exit $status
