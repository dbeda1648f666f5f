#!/usr/bin/env bash
# Retakes the README's screenshots under a virtual display (needs a built build/release).
# BIN=path/to/stuntcity OUT=folder takes them with another build into another folder (to compare).
set -euo pipefail
cd "$(dirname "$0")/.."
BIN=${BIN:-build/release/stuntcity}
OUT=${OUT:-docs/screenshots}
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
shot() {  # name, seconds, extra arguments...
  local name=$1 after=$2
  shift 2
  xvfb-run -a -s "-screen 0 1920x1080x24" "$BIN" --save-dir "$TMP/save-$name" --seed 3 \
    --screenshot "$OUT/$name.png" --after "$after" "$@" >/dev/null 2>&1
  echo "$OUT/$name.png"
}
# Three courses open, the rest locked; the daily panel a new install opens goes first.
printf 'store int StuntsLevelUnlocked_1 1\nstore int StuntsLevelUnlocked_2 1\nframes 2\npress Canvas/DailyPanel/Box/Close\npress Canvas/Modes/Carousel/Content/Stunts\nwait 10\n' > "$TMP/levels.txt"
printf 'frames 2\ncall @LoadingManager LoadScene Garage\nwait 10\n' > "$TMP/loading.txt"
printf 'frames 2\nset @AdsManager disableAds false\ncall @AdsManager ShowBannerAd 2\nwait 10\n' > "$TMP/menu.txt"
printf 'frames 2\nkey W down\nwait 2.5\nkey D down\nwait 0.6\nkey D up\nwait 10\n' > "$TMP/drive.txt"
printf 'frames 2\nset @AdsManager disableAds false\ncall @AdsManager ShowBannerAd 2\npress Canvas/CarSelection/RightBtn\npress Canvas/CarSelection/RightBtn\npress Canvas/CarSelection/RightBtn\nwait 10\n' > "$TMP/garage.txt"
shot splash 2.0
shot menu 1.5 --scene MainMenu --script "$TMP/menu.txt"
shot menu_1080p 1.5 --scene MainMenu --size 1920x1080
shot menu_levels 1.0 --scene MainMenu --script "$TMP/levels.txt"
# The level results: stars kept on the first courses, then course 0 driven to its completed panel.
printf 'store int StuntsLevelUnlocked_1 1\nstore int StuntsLevelUnlocked_2 1\nstore int StuntsLevelUnlocked_3 1\nstore int StuntsStars_0 3\nstore int StuntsStars_1 2\nstore int StuntsStars_2 1\nframes 2\npress Canvas/DailyPanel/Box/Close\npress Canvas/Modes/Carousel/Content/Stunts\nwait 10\n' > "$TMP/results-levels.txt"
shot results_levels 1.0 --scene MainMenu --script "$TMP/results-levels.txt"
printf 'wait 0.3\nset @AdsManager disableAds true\nautopilot\nwait 100\n' > "$TMP/results.txt"
shot results_stars 17 --scene StuntsGameplay --script "$TMP/results.txt"
shot loading 1.6 --scene MainMenu --script "$TMP/loading.txt"
shot drive 3.6 --scene DriveDemo --script "$TMP/drive.txt"
shot garage 3.0 --scene Garage --script "$TMP/garage.txt"
# Parking: each level chosen in a save made headless first; the ghost's level is driven once there
# so its best run exists. Ads are switched off once the remote configuration has answered.
printf 'wait 0.3\nset @AdsManager disableAds true\nautopilot\nwait 100\n' > "$TMP/park.txt"
printf 'wait 0.3\nset @AdsManager disableAds true\nwait 2.7\nautopilot\nwait 100\n' > "$TMP/park-late.txt"
park() {  # name, seconds, level, script, drive first (0/1)
  local name=$1 after=$2 level=$3 script=$4 first=$5
  printf 'store int SelectedParkingLevel %s\n' "$level" > "$TMP/prep-$name.txt"
  if [ "$first" = 1 ]; then
    printf 'call @LoadingManager LoadScene ParkingGameplay\nwait 5\nautopilot\nautopilot wait 60\n' >> "$TMP/prep-$name.txt"
  fi
  printf 'quit\n' >> "$TMP/prep-$name.txt"
  "$BIN" --headless --scene MainMenu --save-dir "$TMP/save-$name" --script "$TMP/prep-$name.txt" >/dev/null 2>&1
  shot "$name" "$after" --scene ParkingGameplay --script "$script"
}
park parking_between_cars 29.2 4 "$TMP/park.txt" 0
park parking_walled_turn 9.5 2 "$TMP/park.txt" 0
park parking_ghost 7.5 0 "$TMP/park-late.txt" 1
park parking_completed 16.5 0 "$TMP/park.txt" 0
# Stunts: course 0 driven once headless from the scene's first frame, so its best run exists; the
# shot's attempt starts 0.6 s later, which leaves the ghost on the ramp ahead of the car.
printf 'wait 0.3\nautopilot\nautopilot wait 90\nquit\n' > "$TMP/prep-stunts_ghost.txt"
"$BIN" --headless --scene StuntsGameplay --save-dir "$TMP/save-stunts_ghost" --script "$TMP/prep-stunts_ghost.txt" >/dev/null 2>&1
printf 'wait 0.3\nset @AdsManager disableAds true\nwait 0.6\nautopilot\nwait 100\n' > "$TMP/stunts-late.txt"
shot stunts_ghost 7.6 --scene StuntsGameplay --script "$TMP/stunts-late.txt"
# The chase camera under the loop's track (course 3), on held throttle and boost.
printf 'store int SelectedStuntLevel 3\nquit\n' > "$TMP/prep-loop.txt"
"$BIN" --headless --scene MainMenu --save-dir "$TMP/save-stunts_loop_chase" --script "$TMP/prep-loop.txt" >/dev/null 2>&1
printf 'wait 0.3\nset @AdsManager disableAds true\nkey W down\nwait 3.7\nkey "Left Shift" down\nwait 20\n' > "$TMP/loop.txt"
shot stunts_loop_chase 6.0 --scene StuntsGameplay --script "$TMP/loop.txt"
# The city's edge at the north end of the road x = 0, on full throttle and boost from the start.
printf 'wait 0.3\nset @AdsManager disableAds true\nkey W down\nkey "Left Shift" down\nwait 40\n' > "$TMP/edge.txt"
shot city_edge 12.5 --scene CityGameplay --script "$TMP/edge.txt"
# Two courses' ideas at the autopilot's hands: the narrow bridge (course 2), the banked esses (4).
course() {  # name, seconds, course
  printf 'wait 0.3\nset @AdsManager disableAds true\nstore int SelectedStuntLevel %s\ncall @LoadingManager LoadScene StuntsGameplay\nwait 5\ncall @AdsManager HideBanner\nautopilot\nwait 100\n' "$3" > "$TMP/$1.txt"
  shot "$1" "$2" --scene StuntsGameplay --size 1280x720 --script "$TMP/$1.txt"
}
course stunts_narrow_bridge 20.4 2
course stunts_banked_esses 21.2 4
# The screen's layers in the city: the loading screen over the HUD after RESTART, the ad notice over
# a drive (the game runs under it), an interstitial over the city, the pause panel with the HUD away.
city() {  # name, seconds, script lines...
  local name=$1 after=$2
  shift 2
  printf 'wait 0.3\nkey W down\n' > "$TMP/$name.txt"
  printf '%s\n' "$@" >> "$TMP/$name.txt"
  shot "$name" "$after" --scene CityGameplay --script "$TMP/$name.txt"
}
city layers_loading 4.6 'ad ready interstitial false' 'wait 3' 'call @GameplayManager RestartBtn' 'wait 20'
city layers_notice 4.2 'ad ready interstitial true' 'wait 3' 'call @AdsManager ShowInterstitialAd true' 'wait 20'
city layers_ad 5.5 'ad ready interstitial true' 'wait 3' 'call @AdsManager ShowInterstitialAd false' 'wait 20'
city city_pause 4.5 'ad ready interstitial false' 'wait 2.5' 'key W up' 'wait 1' 'press Hud/PauseBtn' 'wait 20'
# The customization panels on the coupe, each with an item tapped.
custom() {  # name, category button, item (or -)
  printf 'store int Car2 1\nstore int CashValue 250000\nstore int DiamondValue 50\nwait 0.3\n' > "$TMP/$1.txt"
  printf 'set @AdsManager disableAds true\ncall @AdsManager HideBanner\n' >> "$TMP/$1.txt"
  printf 'press Canvas/CarSelection/RightBtn\npress Canvas/CarSelection/RightBtn\nwait 0.5\n' >> "$TMP/$1.txt"
  printf 'press Canvas/CarSelection/CustomizeBtn\nwait 0.5\n' >> "$TMP/$1.txt"
  if [ "$2" != - ]; then
    printf 'press Canvas/CustomizationScreen/%s\nwait 0.3\n' "$2" >> "$TMP/$1.txt"
    [ "$3" != - ] && printf 'press %s\n' "$3" >> "$TMP/$1.txt"
  fi
  printf 'wait 20\n' >> "$TMP/$1.txt"
  shot "$1" 6.0 --scene Garage --script "$TMP/$1.txt"
}
custom custom_menu - -
custom custom_paint PaintBtn Canvas/PaintScreen/Items/Item8
custom custom_tyres TyreBtn Canvas/TyreScreen/Items/Item1
custom custom_rims RimBtn Canvas/RimScreen/Items/Item2
custom custom_vinyls SkinBtn Canvas/SkinScreen/Items/Item1
custom custom_spoilers SpoilerBtn Canvas/SpoilerScreen/Items/Item3
custom custom_scoops SkooperBtn Canvas/SkooperScreen/Items/Item1
custom custom_plates LiscenceBtn Canvas/LiscenceScreen/Items/Item2
# The settings screen's pages from the menu (the binding prompt refusing a key another action
# holds), its buttons on the city's pause panel, and the three camera views on a stunt course.
S=Persistent/SettingsScreen/Panel/Box
open='frames 2\nset @AdsManager disableAds true\npress Canvas/DailyPanel/Box/Close\nwait 0.5\npress Canvas/SettingsButtons/Settings\n'
printf "${open}wait 10\n" > "$TMP/settings_sound.txt"
printf "${open}press $S/Tab1\npress $S/Controls/Bind1_0\nkey W down\nframes 1\nkey W up\nwait 10\n" > "$TMP/settings_controls.txt"
printf "${open}press $S/Tab2\nwait 10\n" > "$TMP/settings_keys_pad.txt"
printf "${open}press $S/Tab3\nwait 10\n" > "$TMP/settings_graphics.txt"
for page in sound controls keys_pad graphics; do
  shot "settings_$page" 1.2 --scene MainMenu --script "$TMP/settings_$page.txt"
done
printf 'wait 0.3\nset @AdsManager disableAds true\npress Hud/PauseBtn\nwait 10\n' > "$TMP/settings_pause.txt"
shot settings_pause 1.5 --scene CityGameplay --script "$TMP/settings_pause.txt"
for view in 0 1 2; do
  printf "wait 0.3\nset @AdsManager disableAds true\nset \"Main Camera\" FollowCamera view $view\nkey W down\nwait 20\n" > "$TMP/view$view.txt"
done
shot view_chase 3.2 --scene StuntsGameplay --script "$TMP/view0.txt"
shot view_far 3.2 --scene StuntsGameplay --script "$TMP/view1.txt"
shot view_bonnet 3.2 --scene StuntsGameplay --script "$TMP/view2.txt"
