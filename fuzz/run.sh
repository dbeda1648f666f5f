#!/usr/bin/env bash
# Builds the fuzz preset and runs fuzz targets for a while each:
#   fuzz/run.sh [SECONDS] [TARGET...]      (default 20 s, every fuzz/*.cpp)
# Each target starts from its committed corpus (fuzz/corpus/TARGET) and grows a working copy in
# build/fuzz/work/TARGET, so the tree is never written. FUZZ_FORK=N runs N worker processes per
# target. Exits non-zero when a target crashes, leaks, runs out of memory or hangs; the input that
# did it is in build/fuzz/findings/TARGET/ and the log beside it. An input counts as hanging after
# 60 s, far past the slowest real one (well under a second), so a busy machine does not trip it.
set -euo pipefail
cd "$(dirname "$0")/.."
EACH="${1:-20}"
shift || true
targets=("$@")
if ((${#targets[@]} == 0)); then
  for f in fuzz/*.cpp; do targets+=("$(basename "$f" .cpp)"); done
fi
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp"
fork=()
[ -n "${FUZZ_FORK:-}" ] && fork=(-fork="$FUZZ_FORK")
passed=0
failed=0
for t in "${targets[@]}"; do
  work=build/fuzz/work/$t
  findings=build/fuzz/findings/$t
  mkdir -p "$work" "$findings"
  log=$findings/log
  if build/fuzz/fuzz_"$t" "${fork[@]}" -max_total_time="$EACH" -timeout=60 -rss_limit_mb=4096 \
      -entropic=0 -print_final_stats=1 -artifact_prefix="$findings/" "$work" fuzz/corpus/"$t" \
      >"$log" 2>&1; then
    runs=$(grep -ho 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1)
    [ -z "$runs" ] && runs=$(grep -o '^#[0-9]*' "$log" | tail -1 | tr -d '#')
    echo "fuzz $t: ${runs:-?} inputs in ${EACH} s, no finding"
    passed=$((passed + 1))
  else
    echo "fuzz $t: FAILED, see $log; the input is in $findings/"
    grep -E 'ERROR|SUMMARY|fuzz:' "$log" | head -20 || true
    failed=$((failed + 1))
  fi
done
echo "fuzz: $passed passed, $failed failed"
((failed == 0))
