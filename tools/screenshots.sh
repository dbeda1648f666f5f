#!/usr/bin/env bash
# Retakes the README's screenshots under a virtual display (needs a built build/release).
set -euo pipefail
cd "$(dirname "$0")/.."
BIN=build/release/stuntcity
OUT=docs/screenshots
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
shot() {  # name, seconds, extra arguments...
  local name=$1 after=$2
  shift 2
  xvfb-run -a -s "-screen 0 1920x1080x24" "$BIN" --save-dir "$TMP/save-$name" --seed 3 \
    --screenshot "$OUT/$name.png" --after "$after" "$@" >/dev/null 2>&1
  echo "$OUT/$name.png"
}
printf 'frames 2\npress Canvas/Modes/Carousel/Content/Stunts\nwait 10\n' > "$TMP/levels.txt"
printf 'frames 2\ncall @LoadingManager LoadScene Garage\nwait 10\n' > "$TMP/loading.txt"
printf 'frames 2\nset @AdsManager disableAds false\ncall @AdsManager ShowBannerAd 2\nwait 10\n' > "$TMP/menu.txt"
printf 'frames 2\nkey W down\nwait 2.5\nkey D down\nwait 0.6\nkey D up\nwait 10\n' > "$TMP/drive.txt"
printf 'frames 2\nset @AdsManager disableAds false\ncall @AdsManager ShowBannerAd 2\npress Canvas/CarSelection/RightBtn\npress Canvas/CarSelection/RightBtn\npress Canvas/CarSelection/RightBtn\nwait 10\n' > "$TMP/garage.txt"
shot splash 2.0
shot menu 1.5 --scene MainMenu --script "$TMP/menu.txt"
shot menu_1080p 1.5 --scene MainMenu --size 1920x1080
shot menu_levels 1.0 --scene MainMenu --script "$TMP/levels.txt"
shot loading 1.6 --scene MainMenu --script "$TMP/loading.txt"
shot drive 3.6 --scene DriveDemo --script "$TMP/drive.txt"
shot garage 3.0 --scene Garage --script "$TMP/garage.txt"
