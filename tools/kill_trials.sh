#!/usr/bin/env bash
# Kills the real game with SIGKILL at random moments while a script writes to the save store, then
# checks that every write the game had acknowledged is in the save file, and that the file opens
# as sound. A write counts as acknowledged once a later command of the script has started: the
# script runs its commands in order, and each `dump ack-N` creates its file only after the writes
# before it returned.
#
#   tools/kill_trials.sh [TRIALS] [BINARY]      (defaults: 100, build/release/stuntcity)
#   JOBS=4 sets how many trials run at once.
# Prints one line per failed trial and a summary; exits 1 if any acknowledged write was lost.
set -euo pipefail
cd "$(dirname "$0")/.."
trials="${1:-100}"
bin="$(realpath "${2:-build/release/stuntcity}")"
jobs="${JOBS:-4}"
[[ -x "$bin" ]] || { echo "kill_trials: no game binary at $bin (build the release preset)" >&2; exit 2; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# An int and a text per step; every 20 steps a marker, and a frame so the frame hooks run too.
# Long enough that no trial reaches its end before the kill.
writes=40000
awk -v n="$writes" 'BEGIN {
  for (i = 0; i < n; ++i) {
    printf "store int w%d %d\nstore text t%d \"v%d\"\n", i, i, i, i
    if (i % 20 == 19) printf "dump ack-%d\nframes 1\n", i
  }
}' >"$work/write.txt"

trial() {
  local n="$1" dir="$work/trial-$1"
  mkdir -p "$dir"
  cd "$dir"
  # The kill lands anywhere from start-up to well into the writes.
  local delay
  delay="$(awk -v r="$RANDOM" 'BEGIN { printf "%.3f", 0.05 + 0.75 * r / 32767 }')"
  "$bin" --headless --seed "$n" --save-dir "$dir/save" --script "$work/write.txt" \
    >"$dir/run.log" 2>&1 &
  local pid=$!
  sleep "$delay"
  local killed=1
  kill -KILL "$pid" 2>/dev/null || killed=0
  wait "$pid" 2>/dev/null || true
  local last=-1 f
  for f in ack-*; do
    [[ -e "$f" ]] || continue
    f="${f#ack-}"
    ((f > last)) && last="$f"
  done
  awk -v last="$last" 'BEGIN {
    for (i = 0; i <= last; ++i) printf "expect store int w%d %d\nexpect store text t%d \"v%d\"\n", i, i, i, i
    print "quit"
  }' >"$dir/check.txt"
  local verdict=ok
  if ! "$bin" --headless --save-dir "$dir/save" --script "$dir/check.txt" >"$dir/check.log" 2>&1; then
    verdict="lost: $(grep -m1 -A1 'script failed' "$dir/check.log" | tr '\n' ' ')"
  elif grep -q damaged "$dir/check.log"; then
    verdict="damaged: $(grep -m1 damaged "$dir/check.log")"
  fi
  echo "$n $killed $delay $((last + 1)) $verdict" >"$work/result-$n"
  rm -rf "$dir"
}
export -f trial
export work bin

start=$(date +%s.%N)
seq 1 "$trials" | xargs -P "$jobs" -I{} bash -c 'trial {}'
seconds=$(awk -v s="$start" -v e="$(date +%s.%N)" 'BEGIN { printf "%.1f", e - s }')

cat "$work"/result-* | sort -n | awk -v seconds="$seconds" '
  { n++; killed += $2; acked += $4; if ($5 != "ok") { bad++; print "trial " $1 " (killed after " $3 " s, " $4 " acknowledged): " substr($0, index($0, $5)) } }
  END {
    printf "%d trials in %s s, %d killed mid-run, %d acknowledged writes checked (x2 values), %d trials lost writes or found damage\n", n, seconds, killed, acked, bad
    exit bad > 0
  }'
