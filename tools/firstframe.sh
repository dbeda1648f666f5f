#!/usr/bin/env bash
# Times a windowed start: milliseconds from the program's start to its first buffer swap (the
# first frame shown), under a virtual display, RUNS times (default 5), one figure per line.
#   tools/firstframe.sh [BIN] [-- GAME ARGUMENTS...]
#   RUNS=9 tools/firstframe.sh build/release/stuntcity -- --scene CityGameplay
# A small preloaded library catches SDL's swap, prints the time and ends the process there.
set -euo pipefail
cd "$(dirname "$0")/.."
BIN=${1:-build/release/stuntcity}
shift || true
[ "${1:-}" = "--" ] && shift
RUNS=${RUNS:-5}
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
cat >"$TMP/swap.c" <<'EOF'
#define _GNU_SOURCE
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>
void SDL_GL_SwapWindow(void* window) {
    (void)window;
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    const char* t0 = getenv("FIRSTFRAME_T0");  /* nanoseconds, taken just before the exec */
    double ms = ((double)now.tv_sec * 1e9 + (double)now.tv_nsec - atof(t0 ? t0 : "0")) / 1e6;
    fprintf(stderr, "firstframe %.1f\n", ms);
    _exit(0);
}
EOF
cc -shared -fPIC -O1 -o "$TMP/swap.so" "$TMP/swap.c"
for ((i = 0; i < RUNS; ++i)); do
  xvfb-run -a -s "-screen 0 1280x720x24" bash -c \
    'FIRSTFRAME_T0=$(date +%s%N) LD_PRELOAD="$0" exec "$@"' "$TMP/swap.so" \
    "$BIN" --save-dir "$TMP/save" "$@" 2>&1 | grep -o 'firstframe [0-9.]*' | cut -d' ' -f2
done
