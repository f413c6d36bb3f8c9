#!/usr/bin/env bash
# Escape held for more than three seconds and released ends the game; while it is held,
# "fps" counts the seconds left. A two-second hold is only a key press and release.
source "${E2E_DIR}/lib.sh"
e2e_setup
e2e_start_xvfb
e2e_data_folder
e2e_main_lua '
local last = -1
function main() end
function step()
  local fps = get("fps")
  if fps ~= last then log("fps " .. fps); print("fps " .. fps); last = fps end
end
function redraw() end'

# Two seconds: the game goes on until its window is closed.
e2e_start_game no_datafile windowed
e2e_wait_window
e2e_hold_key Escape 2
sleep 1.5
kill -0 "$GAME_PID" 2>/dev/null || e2e_fail "a two-second Escape hold ended the game"
e2e_close_window
e2e_wait_game 30
assert_status_zero
assert_report

# Four and a half seconds: released, the game ends by itself with the report.
rm -f "$SCRATCH/log.txt"
e2e_start_game no_datafile windowed
e2e_wait_window
# "fps" shows a frame count first (more frames in a second than seconds of a hold), however
# slowly a busy machine lets the game run.
e2e_wait_until "$E2E_PATIENCE" grep -qE '^fps ([4-9]|[1-9][0-9]+)$' "$SCRATCH/.stdout" ||
  e2e_fail "the game never showed its frame count"
e2e_hold_key Escape 4.5  # well past three seconds, even when the machine is busy
e2e_wait_game 10
assert_status_zero
assert_log_matches '^fps ([4-9]|[1-9][0-9]+)$'  # frames of a second
assert_log_matches '^fps [0-2]$'        # seconds left of the hold
assert_no_log_match "Fatal error"
assert_report
echo "PASS"
