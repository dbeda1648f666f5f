#!/usr/bin/env bash
# Plays a save-heavy script with the save folder on a small disk (a tmpfs of each SIZE), lets the
# game exit cleanly, then counts the acknowledged writes the save file does not hold. The script
# writes 600 small integers over 300 keys and 200 texts of 1 KB (200 keys, each written once),
# mixed, as fast as the game runs: about 210 KB of values, so they fit on a 1 MiB disk and not on
# 200 KiB. A write is lost when the file holds neither its value nor a later one of its key.
#
#   tools/disk_full_trials.sh [SIZE...] (default: 200k 1m; needs root to mount the tmpfs)
#   BIN=build/release/stuntcity sets the game binary.
set -euo pipefail
cd "$(dirname "$0")/.."
sizes=("$@")
((${#sizes[@]})) || sizes=(200k 1m)
bin="$(realpath "${BIN:-build/release/stuntcity}")"
[[ -x "$bin" ]] || { echo "disk_full_trials: no game binary at $bin" >&2; exit 2; }
command -v sqlite3 >/dev/null || { echo "disk_full_trials: needs the sqlite3 program" >&2; exit 2; }
work="$(mktemp -d)"
mnt="$work/disk"
mkdir -p "$mnt"
trap 'umount "$mnt" 2>/dev/null || true; rm -rf "$work"' EXIT

# Each write's value names its step, so the file's value tells which write it came from.
awk 'BEGIN {
  pad = sprintf("%1000s", ""); gsub(/ /, "a", pad)
  for (i = 0; i < 600; ++i) {
    printf "store int s%d %d\n", i % 300, i
    if (i % 3 == 0) printf "store text x%d \"%d-%s\"\n", i / 3, i, pad
  }
  print "quit"
}' >"$work/write.txt"
# key, step of each write, in order
awk 'BEGIN { for (i = 0; i < 600; ++i) { print "s" (i % 300), i; if (i % 3 == 0) print "x" (i / 3), i } }' \
  >"$work/writes.txt"

for size in "${sizes[@]}"; do
  mount -t tmpfs -o "size=$size" tmpfs "$mnt"
  "$bin" --headless --assets assets --save-dir "$mnt/save" --script "$work/write.txt" \
    >"$work/run.log" 2>&1 || true
  # What the file holds: key and the step its value came from.
  sqlite3 -readonly "$mnt/save/save.db" \
    "SELECT key, CASE kind WHEN 0 THEN ival ELSE substr(tval, 1, instr(tval, '-') - 1) END FROM kv" \
    2>/dev/null | tr '|' ' ' >"$work/file.txt" || true
  used="$(du -sk "$mnt" | cut -f1)"
  awk -v size="$size" -v used="$used" '
    NR == FNR { held[$1] = $2; next }
    { total++; kind = substr($1, 1, 1); if (!($1 in held) || held[$1] < $2) { lost++; lostKind[kind]++ } }
    END {
      printf "%s disk: %d acknowledged writes, %d lost (%d of the 600 integers, %d of the 200 texts; %d KiB used at exit)\n",
        size, total, lost, lostKind["s"], lostKind["x"], used
    }
  ' "$work/file.txt" "$work/writes.txt"
  grep -E "save store" "$work/run.log" | sed 's/^/    /' | cut -c1-200 | head -8
  umount "$mnt"
done
