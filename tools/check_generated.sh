#!/usr/bin/env bash
# Regenerates every generated asset into a scratch folder and fails on any byte that differs from
# the committed file, naming the file and the command that writes it: the cars and the customization
# models (gen_cars), the customization textures (gen_textures), the sounds (gen_sounds), the city
# world and its textures (gen_city), the city's gameplay scene (gen_city_gameplay.py), the
# settings screen and buttons (gen_settings_screen.py), the stunt courses and their turns
# (gen_stunts.py) and the parking levels (gen_parking.py), JSON through scenefmt as committed.
# Nothing in the tree is written.
#   tools/check_generated.sh [BUILD_DIR]     (default build/dev; builds the generators there)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD="${1:-build/dev}"
cmake --build "$BUILD" --target gen_cars gen_textures gen_sounds gen_city scenefmt >/dev/null
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
status=0

# same GENERATED COMMITTED HOW: fails when the committed file is missing or differs.
same() {
  if ! cmp -s "$1" "$2"; then
    echo "generated: $2 differs from what $3 writes; regenerate it and commit the result" >&2
    status=1
  fi
}
# Every file the generator wrote into DIR against the committed folder.
same_dir() {
  local f
  for f in "$1"/*; do same "$f" "$2/$(basename "$f")" "$3"; done
}

"$BUILD"/gen_cars "$tmp/models" >/dev/null
same_dir "$tmp/models" assets/models "gen_cars assets/models"
"$BUILD"/gen_textures "$tmp/custom"
same_dir "$tmp/custom" assets/textures/custom "gen_textures"
"$BUILD"/gen_sounds "$tmp/sounds" >/dev/null
same_dir "$tmp/sounds" assets/sounds "gen_sounds"

mkdir -p "$tmp/city/prefabs/City" "$tmp/city/textures"
"$BUILD"/gen_city "$tmp/city" >/dev/null
"$BUILD"/scenefmt "$tmp/city/prefabs/City/World.json"
same "$tmp/city/prefabs/City/World.json" assets/prefabs/City/World.json "gen_city assets (then scenefmt)"
same_dir "$tmp/city/textures" assets/textures "gen_city assets"

mkdir -p "$tmp/cg/assets/scenes"
python3 tools/gen_city_gameplay.py "$tmp/cg"
"$BUILD"/scenefmt "$tmp/cg/assets/scenes/CityGameplay.json"
same "$tmp/cg/assets/scenes/CityGameplay.json" assets/scenes/CityGameplay.json \
  "tools/gen_city_gameplay.py (then scenefmt)"

mkdir -p "$tmp/st/assets/prefabs"
python3 tools/gen_settings_screen.py "$tmp/st"
for f in SettingsScreen SettingsButtons; do
  "$BUILD"/scenefmt "$tmp/st/assets/prefabs/$f.json"
  same "$tmp/st/assets/prefabs/$f.json" "assets/prefabs/$f.json" \
    "tools/gen_settings_screen.py (then scenefmt)"
done

# The stunt courses and parking levels are written into a copy of their scene (the generators
# keep the rest of it), the turn prefabs beside it.
mkdir -p "$tmp/sp/assets/scenes" "$tmp/sp/assets/prefabs/Stunts"
cp assets/scenes/StuntsGameplay.json assets/scenes/ParkingGameplay.json "$tmp/sp/assets/scenes/"
python3 tools/gen_stunts.py "$tmp/sp"
python3 tools/gen_parking.py "$tmp/sp"
for f in scenes/StuntsGameplay.json scenes/ParkingGameplay.json prefabs/Stunts/TurnRight.json \
  prefabs/Stunts/TurnLeft.json; do
  "$BUILD"/scenefmt "$tmp/sp/assets/$f"
done
same "$tmp/sp/assets/scenes/StuntsGameplay.json" assets/scenes/StuntsGameplay.json \
  "tools/gen_stunts.py (then scenefmt)"
for f in TurnRight TurnLeft; do
  same "$tmp/sp/assets/prefabs/Stunts/$f.json" "assets/prefabs/Stunts/$f.json" \
    "tools/gen_stunts.py (then scenefmt)"
done
same "$tmp/sp/assets/scenes/ParkingGameplay.json" assets/scenes/ParkingGameplay.json \
  "tools/gen_parking.py (then scenefmt)"

((status == 0)) && echo "generated: every generated asset matches its generator"
exit $status
