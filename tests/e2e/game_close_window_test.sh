#!/usr/bin/env bash
# Closing the window ends a running game with the report and a clean shutdown; the main
# script's "main", "step" and "redraw" run until then.
source "${E2E_DIR}/lib.sh"
e2e_setup
e2e_start_xvfb
e2e_data_folder
e2e_main_lua '
local steps, redraws = 0, 0
function main() log("main started") end
function step() steps = steps + 1 end
function redraw()
  redraws = redraws + 1
  if redraws == 10 then log("ten frames, steps " .. steps) end
end'

for words in "windowed" "" "low_res"; do
  rm -f "$SCRATCH/log.txt"
  # shellcheck disable=SC2086
  e2e_start_game no_datafile $words
  e2e_wait_window
  sleep 1
  e2e_close_window
  e2e_wait_game 30
  assert_status_zero
  assert_log_line "main started"
  assert_log_line "ten frames, steps 10"
  assert_no_log_match "Fatal error"
  assert_report
done
echo "PASS"
