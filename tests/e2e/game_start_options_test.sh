#!/usr/bin/env bash
# Every start mode sets up its display and runs until the missing main script stops it
# with error 2004, the fatal-error line, the report, a clean shutdown and exit status 1.
source "${E2E_DIR}/lib.sh"
e2e_setup
e2e_data_folder

# screen | words | display line ("FAIL" when no display can be made) | screen buffer
while IFS='|' read -r screen words display buffer; do
  e2e_start_xvfb "$screen"
  rm -f "$SCRATCH/log.txt"
  # shellcheck disable=SC2086
  e2e_run_game 30 no_datafile $words
  assert_status 1
  if [ "$display" = "FAIL" ]; then
    assert_log_line "Failed to create display!"
    assert_output_line "game: could not start: Failed to create display!; see log.txt"
    assert_no_report
    continue
  fi
  assert_log_line "Created a new display: $display"
  if [ -n "$buffer" ]; then
    assert_log_line "Creating screenbuf: $buffer"
    assert_log_line "Destroying screenbuf."
  else
    assert_no_log_match "screenbuf"
  fi
  assert_log_line "### BUG ### File not found: data/script/Main.lua"
  assert_log_line "### BUG ### Fatal error, code 2004. Shutting down."
  assert_report
done <<'CASES'
1024x768|windowed|800 x 600|
1024x768||1024 x 768|800 x 600
1024x768|LOW_RES|1024 x 768|400 x 300
1024x768|low_res windowed|400 x 300|
1024x768|windowed no_sound|800 x 600|
1024x768|windowed low_fps|800 x 600|
1024x768|safe_gfx no_sound low_fps|1024 x 768|800 x 600
1024x768|ignore_ratio|FAIL|
800x600|ignore_ratio|800 x 600|
CASES
echo "PASS"
