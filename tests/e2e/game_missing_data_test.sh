#!/usr/bin/env bash
# Without the data folder (no_datafile) or the archive, set-up fails on the fixed font:
# the game ends with exit status 0 and writes no report.
source "${E2E_DIR}/lib.sh"
e2e_setup
e2e_start_xvfb

for words in "no_datafile windowed" "windowed" "no_datafile" "headless"; do
  rm -f "$SCRATCH/log.txt"
  # shellcheck disable=SC2086
  e2e_run_game 30 $words
  assert_status_zero
  assert_log_line "Failed to load font 'data/fixed_font.tga'"
  assert_no_report
  assert_log_line "GAME singleton deleted."
done
echo "PASS"
