#!/usr/bin/env bash
# Headless runs with no X display at all: input from an input file reaches the scripts in
# the frames it names (events, mouse globals), "fps" reads 60 however fast frames run,
# screenshots hold the picture of their frame, frames=N ends the run, Escape held over
# three seconds of frames ends it, two runs log the same, and a bad input file or option
# value ends the start with a message naming it, before the first frame.
source "${E2E_DIR}/lib.sh"
unset DISPLAY
e2e_setup
e2e_data_folder
cp "${E2E_DIR}/input_probe.lua" "$SCRATCH/data/script/Main.lua"
: >"$SCRATCH/data/script/probe.lua"  # the prototype's file; its functions are in Main.lua

pixel() {  # file x y -> "r g b"
  convert "$1" -format "%[fx:int(255*p{$2,$3}.r)] %[fx:int(255*p{$2,$3}.g)] %[fx:int(255*p{$2,$3}.b)]" info:
}

run_headless() {  # words...
  rm -f "$SCRATCH/log.txt"
  (cd "$SCRATCH" && exec ./game no_datafile headless "$@") >"$SCRATCH/.stdout" 2>&1
  GAME_STATUS=$?
}

# --- Input in its frames, fps, screenshots, frames=N.
cat >"$SCRATCH/play.input" <<'IN'
# keys, pointer and buttons
1 key_down a
3 key_up a
5 mouse_move 12.5 34 -1
5 button_down left
6 button_up left
40 screenshot at40.png
40 screenshot again40.png
100 key_down Left
100 mouse_move 799 599
101 button_down right
101 key_up Left
IN
run_headless input=play.input frames=150
assert_status_zero
for line in "probe: 0 key down a" "probe: 2 key up a" "probe: 4 press left at 12.5,34" \
            "probe: 4 mouse 12.5,34,-1" "probe: 5 release left" "probe: 99 key down Left" \
            "probe: 100 press right at 799,599" "probe: 100 key up Left" "frame 150" \
            "Screenshot saved: at40.png (800 x 600)" "Headless: drawing into a 800 x 600 picture in memory"; do
  assert_log_line "$line"
done
assert_no_log_line "frame 151"
[ "$(grep -c '^fps ' "$SCRATCH/log.txt")" = 2 ] || e2e_fail "expected two fps lines in 150 frames"
assert_log_line "fps 60"  # the second second: the scripts' clock, not the wall's
assert_no_log_match "BUG|Created a new display|Failed"
assert_report
identify -format '%m %w x %h' "$SCRATCH/at40.png" | grep -qx "PNG 800 x 600" || e2e_fail "at40.png is no 800 x 600 PNG"
cmp -s "$SCRATCH/at40.png" "$SCRATCH/again40.png" || e2e_fail "two screenshots of one frame differ"
[ "$(pixel "$SCRATCH/at40.png" 45 5)" = "255 0 0" ] || e2e_fail "no red square at x 40 in frame 40's picture"
[ "$(pixel "$SCRATCH/at40.png" 38 5)" = "0 0 0" ] || e2e_fail "frame 40's picture is not frame 40's"
cp "$SCRATCH/log.txt" "$SCRATCH/first.log"
cp "$SCRATCH/at40.png" "$SCRATCH/first40.png"

# --- The same run again: the same log (apart from the profile's times), the same picture.
run_headless input=play.input frames=150
timeless() { grep -vE '^ *Timer .* took |^Game ran at the cost|^Lua memory record|^  Function .* calls, ' "$1"; }
diff <(timeless "$SCRATCH/first.log") <(timeless "$SCRATCH/log.txt") >&2 || e2e_fail "two runs logged differently"
cmp -s "$SCRATCH/first40.png" "$SCRATCH/at40.png" || e2e_fail "two runs drew frame 40 differently"

# --- Escape: held 170 frames it is a key press; held 181 frames (over three seconds at
# 60 frames a second) and released it ends the game in that frame.
printf '1 key_down Escape\n171 key_up Escape\n' >"$SCRATCH/short.input"
run_headless input=short.input frames=300
assert_status_zero
assert_log_line "frame 300"
printf '1 key_down Escape\n182 key_up Escape\n' >"$SCRATCH/long.input"
run_headless input=long.input frames=300
assert_status_zero
assert_log_line "frame 182"
assert_no_log_line "frame 183"
assert_log_line "fps 2"  # seconds left of the hold, counted in frames
assert_report

# --- The screenshot key (F11) replayed headless writes that frame's picture too.
printf '50 key_down F11\n51 key_up F11\n' >"$SCRATCH/key.input"
run_headless input=key.input frames=60
assert_status_zero
[ "$(pixel "$SCRATCH/screenshots/shot-0001.png" 55 5)" = "255 0 0" ] || e2e_fail "no frame-50 picture from F11"

# --- Low resolution: a picture of 400 x 300, the input still in game coordinates.
run_headless low_res input=play.input frames=50
assert_status_zero
assert_log_line "probe: 4 press left at 12.5,34"
identify -format '%w x %h' "$SCRATCH/at40.png" | grep -qx "400 x 300" || e2e_fail "low_res picture is not 400 x 300"

# --- Bad input files and option values: exit status 2, one line on standard error naming
# the fault, a flagged log line, and no frame run.
refused() {  # expected-message words...
  local message="$1"
  shift
  run_headless "$@"
  [ "$GAME_STATUS" = 2 ] || e2e_fail "exit status $GAME_STATUS for $*, expected 2"
  grep -qF -- "game: $message (nothing was run; see log.txt)" "$SCRATCH/.stdout" ||
    e2e_fail "standard error does not say: $message"
  assert_log_line "### BUG ### Unable to start: $message"
  assert_no_log_match "loaded|^frame |Timer"
}
printf '1 key_down a\n\n# fine so far\n2 key_down Enter\n' >"$SCRATCH/bad1.input"
refused "input file 'bad1.input', line 4: unknown key name 'Enter'" input=bad1.input
printf '5 key_down a\n4 key_up a\n' >"$SCRATCH/bad2.input"
refused "input file 'bad2.input', line 2: frame 4 comes after frame 5" input=bad2.input
printf '1 mouse_move 10\n' >"$SCRATCH/bad3.input"
refused "input file 'bad3.input', line 1: mouse_move wants x, y and an optional wheel position" input=bad3.input
refused "cannot read input file 'missing.input'" input=missing.input
refused "cannot create record file 'no/such/folder/rec.input'" record=no/such/folder/rec.input
refused "frames= wants a whole number of frames, 1 or more: '0'" frames=0
echo "PASS"
