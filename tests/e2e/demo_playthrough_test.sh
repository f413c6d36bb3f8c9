#!/usr/bin/env bash
# Plays the demo game from its packed archive with a real pointer and keyboard: through the
# title, the key, the candle and the locked door of the study, the lantern in the garden and
# the beacon on the gallery to the closing screen, back to the title and out through its
# Quit line. Once in an 800 x 600 window, once with low_res and no_sound in a 400 x 300
# window in Estonian, where every pointer position halves. The demo prints its milestones as they
# happen (the log is written out only at the end), so the test waits for them. Each play is
# recorded and replayed headless, which must reach the same milestones.
# KEEP_SHOTS=<folder> keeps the screenshots.
source "${E2E_DIR}/lib.sh"

DEMO_DIR="${DEMO_DIR:-${BUILD_DIR}/demo}"
[ -f "$DEMO_DIR/drune.dat" ] || { echo "FAIL: $DEMO_DIR/drune.dat is missing (build the demo)" >&2; exit 1; }

SCALE_NUM=1  # window pixels per game pixel, as a fraction
SCALE_DEN=1
WIN_X=0
WIN_Y=0

# Waits until the game has printed a milestone line `count` times (default once).
printed() { [ "$(grep -cxF -- "$1" "$SCRATCH/.stdout" 2>/dev/null)" -ge "$2" ] || ! kill -0 "$GAME_PID" 2>/dev/null; }
wait_for_count() {
  local line="$1" count="$2"
  e2e_wait_until "$E2E_PATIENCE" printed "$line" "$count" || e2e_fail "the game never printed $count times: $line"
  [ "$(grep -cxF -- "$line" "$SCRATCH/.stdout" 2>/dev/null)" -ge "$count" ] ||
    e2e_fail "the game ended while waiting for: $line"
}
wait_for() { wait_for_count "$1" 1; }

# Points at a spot of the 800 x 600 game screen and clicks it; the pause lets the game see
# the pointer move (nodes pick the selected one once a frame) before the press.
click_at() {
  local x=$(( WIN_X + $1 * SCALE_NUM / SCALE_DEN )) y=$(( WIN_Y + $2 * SCALE_NUM / SCALE_DEN ))
  local button="${3:-1}"
  xdotool mousemove "$x" "$y"
  sleep 0.3
  xdotool mousedown "$button"
  sleep 0.1
  xdotool mouseup "$button"
}

# Clicks until the game prints a milestone: the closing screen takes clicks only once it has
# been up for a moment, however slowly the game runs.
click_until() {
  local x="$1" y="$2" line="$3" try i
  for try in $(seq 1 20); do
    click_at "$x" "$y"
    e2e_wait_until 3 grep -qxF -- "$line" "$SCRATCH/.stdout" && return 0
  done
  e2e_fail "clicks never brought: $line"
}

press_key() {
  xdotool windowfocus --sync "$GAME_WINDOW" 2>/dev/null
  xdotool key "$1"
}

shoot() {
  sleep 0.8  # let the fade finish
  import -window root "$SCRATCH/$1.png" || e2e_fail "cannot take screenshot $1"
}

assert_not_black() {
  local mean
  mean="$(convert "$SCRATCH/$1.png" -colorspace Gray -format '%[fx:mean]' info:)"
  awk -v m="$mean" 'BEGIN { exit !(m > 0.02) }' || e2e_fail "screenshot $1 is black (mean $mean)"
}

assert_differ() {
  local pixels
  pixels="$(compare -metric AE "$SCRATCH/$1.png" "$SCRATCH/$2.png" null: 2>&1)"
  [ "${pixels%%.*}" -gt 1000 ] 2>/dev/null || e2e_fail "screenshots $1 and $2 are alike ($pixels pixels differ)"
}

play_through() {
  e2e_start_game "$@" record=played.input
  e2e_wait_window
  eval "$(xdotool getwindowgeometry --shell "$GAME_WINDOW")"
  WIN_X=$X
  WIN_Y=$Y

  wait_for "demo: title"
  shoot title
  click_at 330 302                      # Begin
  wait_for "demo: entered room 1"
  press_key F5                          # the room author's dump
  wait_for "demo: room dump follows"
  press_key F9                          # scripts reloaded; the game plays on
  wait_for "demo: scripts reloaded"
  click_at 630 294                      # the door, still locked
  wait_for "demo: the door is locked"
  click_at 400 532                      # the key on the rug
  wait_for "demo: picked up key"
  click_at 491 380                      # the candle on the desk
  wait_for "demo: picked up candle"
  click_at 630 294                      # the door again, key in the bag
  wait_for "demo: door opened"
  shoot study
  click_at 630 294                      # through it
  wait_for "demo: entered room 2"
  shoot garden
  click_at 478 296                      # the lantern on its post
  wait_for "demo: lit the lantern"
  click_at 665 350                      # the gate to the tower
  wait_for "demo: entered room 3"
  click_at 560 350                      # the beacon
  wait_for "demo: beacon lit"
  shoot gallery
  wait_for "demo: the end"
  shoot ending
  click_until 400 300 "demo: back to the title"
  wait_for_count "demo: title" 2
  shoot title_again
  click_at 330 402                      # Quit
  e2e_wait_game 30
  assert_status_zero

  for line in "demo: used the key" "demo: entered room 2" "demo: beacon lit" "demo: quit" \
              "local ns = {};" 'n=node_create("s_key",  400,  532,   34);'; do
    assert_log_line "$line"
  done
  [ "$(grep -cxF "demo: title" "$SCRATCH/log.txt")" = 2 ] || e2e_fail "the title did not come back after game over"
  assert_no_log_match '^### BUG ### '
  assert_report
  local shot
  for shot in title study garden gallery ending; do
    assert_not_black "$shot"
  done
  assert_differ title study
  assert_differ study garden
  assert_differ title garden
  assert_differ garden gallery
  assert_differ gallery ending
  assert_differ ending title_again
  replay_headless "$@"
  if [ -n "${KEEP_SHOTS:-}" ]; then
    local IFS=_
    local run_name="$*"
    mkdir -p "$KEEP_SHOTS/$run_name" && cp "$SCRATCH"/*.png "$SCRATCH/log.txt" "$KEEP_SHOTS/$run_name/"
  fi
}

# The session just played, recorded with record=, replayed headless: the demo's
# milestones come in the same order. The hero's id is left out: a headless run loads no
# sounds (as with no_sound), so a play with sound has made more objects before him.
replay_headless() {
  local words=() word
  for word in "$@"; do [ "$word" = windowed ] || words+=("$word"); done
  cp "$SCRATCH/log.txt" "$SCRATCH/played.log"
  (cd "$SCRATCH" && DISPLAY= exec ./game headless input=played.input "${words[@]}") >/dev/null 2>&1 ||
    e2e_fail "the headless replay of the play ended with status $?"
  local played replayed
  played="$(grep '^demo: ' "$SCRATCH/played.log" | grep -v '^demo: the hero is')"
  replayed="$(grep '^demo: ' "$SCRATCH/log.txt" | grep -v '^demo: the hero is')"
  diff <(echo "$played") <(echo "$replayed") >&2 ||
    e2e_fail "the headless replay of the play differs from the play"
  assert_report
}

run() {
  e2e_setup
  cp "$DEMO_DIR/drune.dat" "$SCRATCH/"
  e2e_start_xvfb 1024x768
  play_through "$@"
}

# Each run in a subshell of its own, so its scratch folder and X server go with it.
( run windowed ) || exit 1
( SCALE_DEN=2; run windowed low_res no_sound estonian ) || exit 1
echo "PASS"
