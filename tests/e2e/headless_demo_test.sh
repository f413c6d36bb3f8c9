#!/usr/bin/env bash
# Plays the demo through from its recorded input file, headless and with no X display at
# all: every milestone from the title to the closing screen and out through Quit, the
# screenshots of the input file (the closing screen's lit lamp), and twice the same log
# and the same screenshot bytes. Then once more in low resolution and Estonian, where the
# same game-coordinate input must still reach the end.
source "${E2E_DIR}/lib.sh"
unset DISPLAY

DEMO_DIR="${DEMO_DIR:-${BUILD_DIR}/demo}"
INPUT="${SOURCE_DIR}/demo/playthrough.input"
[ -f "$DEMO_DIR/drune.dat" ] || { echo "FAIL: $DEMO_DIR/drune.dat is missing (build the demo)" >&2; exit 1; }

# Colour of one pixel as "r g b".
pixel() {
  convert "$1" -format "%[fx:int(255*p{$2,$3}.r)] %[fx:int(255*p{$2,$3}.g)] %[fx:int(255*p{$2,$3}.b)]" info:
}

# The log without the measurements that differ from run to run: the profile's times and
# per-function costs, and Lua's memory, which depends on its string hashing, seeded anew
# by every interpreter.
timeless_log() {
  grep -vE '^ *Timer .* took |^Game ran at the cost|^Lua memory record|^  Function .* calls, ' "$1"
}

play() {  # folder words...
  local dir="$1"
  shift
  mkdir -p "$SCRATCH/$dir"
  cp "$SCRATCH/game" "$DEMO_DIR/drune.dat" "$SCRATCH/$dir/"
  (cd "$SCRATCH/$dir" && exec ./game headless input="$INPUT" "$@") >"$SCRATCH/.stdout" 2>&1
  GAME_STATUS=$?
  cp "$SCRATCH/$dir/log.txt" "$SCRATCH/log.txt"  # for the assertions and failure output
  assert_status_zero
  for line in "demo: title" "demo: entered room 1" "demo: room dump follows" \
              "demo: scripts reloaded" "demo: the door is locked" "demo: picked up key" \
              "demo: picked up candle" "demo: used the key" "demo: door opened" \
              "demo: entered room 2" "demo: lit the lantern" "demo: entered room 3" \
              "demo: beacon lit" "demo: the end" "demo: back to the title" "demo: quit"; do
    assert_log_line "$line"
  done
  [ "$(grep -cxF "demo: title" "$SCRATCH/log.txt")" = 2 ] || e2e_fail "the title did not come back"
  assert_log_line "Headless: drawing into a $PICTURE picture in memory"
  assert_no_log_match '^### BUG ### '
  assert_no_log_match 'Created a new display'
  assert_report
  local shot
  for shot in title study garden tower gallery ending title_again; do
    assert_log_line "Screenshot saved: $shot.png ($PICTURE)"
    identify -format '%m %w x %h' "$SCRATCH/$dir/$shot.png" | grep -qx "PNG $PICTURE" ||
      e2e_fail "$shot.png is not a PNG of $PICTURE"
  done
}

e2e_setup
PICTURE="800 x 600"
play first
play second
diff <(timeless_log "$SCRATCH/first/log.txt") <(timeless_log "$SCRATCH/second/log.txt") >&2 ||
  e2e_fail "two replays wrote different logs"
for shot in title study garden tower gallery ending title_again; do
  cmp -s "$SCRATCH/first/$shot.png" "$SCRATCH/second/$shot.png" || e2e_fail "$shot.png differs between two replays"
done
# The closing screen: the lighthouse lamp burns; on the title it is dark.
read -r r g b <<<"$(pixel "$SCRATCH/first/ending.png" 650 80)"
[ "$r" -gt 200 ] && [ "$g" -gt 180 ] || e2e_fail "no lit lamp on the closing screen ($r $g $b)"
read -r r g b <<<"$(pixel "$SCRATCH/first/title.png" 650 80)"
[ "$r" -lt 100 ] || e2e_fail "the title's lamp is lit ($r $g $b)"
for pair in "title study" "study garden" "garden tower" "gallery ending" "ending title_again"; do
  set -- $pair
  cmp -s "$SCRATCH/first/$1.png" "$SCRATCH/first/$2.png" && e2e_fail "$1.png and $2.png are the same picture"
done

PICTURE="400 x 300"
play low_res low_res estonian
echo "PASS"
