#!/usr/bin/env bash
# The demo's save and load keys on its packed archive: F3 with no save says so; F2 in the
# first room writes saves/quick.sav; the language key changes nothing the save holds
# (the option words are running settings); F3 loads, "loaded" reports the saved room,
# and the game goes on until Q ends it.
source "${E2E_DIR}/lib.sh"

DEMO_DIR="${DEMO_DIR:-${BUILD_DIR}/demo}"
[ -f "$DEMO_DIR/drune.dat" ] || { echo "FAIL: $DEMO_DIR/drune.dat is missing (build the demo)" >&2; exit 1; }

wait_for() {
  local line="$1" i
  for i in $(seq 1 600); do
    grep -qxF -- "$line" "$SCRATCH/.stdout" 2>/dev/null && return 0
    kill -0 "$GAME_PID" 2>/dev/null || e2e_fail "the game ended while waiting for: $line"
    sleep 0.1
  done
  e2e_fail "the game never printed: $line"
}

press() {
  xdotool windowfocus --sync "$GAME_WINDOW" 2>/dev/null
  xdotool key "$1"
}

e2e_setup
e2e_start_xvfb
cp "$DEMO_DIR/drune.dat" "$SCRATCH/"
e2e_start_game windowed no_sound skipintro
e2e_wait_window
wait_for "demo: entered room 1"
press F3
wait_for "demo: no saved game"
press F2
wait_for "demo: game saved"
[ -s "$SCRATCH/saves/quick.sav" ] || e2e_fail "F2 wrote no saves/quick.sav"
press l
wait_for "demo: language estonian"
press F3
wait_for "demo: game loaded in room 1"
press q
wait_for "demo: quit"
e2e_wait_game 60
assert_status_zero
assert_log_line "Game loaded from saves/quick.sav."
assert_no_log_match "BUG"
assert_report
