#!/usr/bin/env bash
# Without the data folder (no_datafile) or the archive, set-up fails on the fixed font:
# the game writes no report, says why in one line on standard error and exits with 1.
# Without a display it says so the same way.
source "${E2E_DIR}/lib.sh"
e2e_setup
e2e_start_xvfb

for case in "no_datafile windowed|folder" "windowed|archive" "no_datafile|folder" "headless|archive"; do
  words="${case%|*}"
  rm -f "$SCRATCH/log.txt"
  # shellcheck disable=SC2086
  e2e_run_game 30 $words
  assert_status 1
  assert_log_line "Failed to load font 'data/fixed_font.tga'"
  assert_no_report
  assert_log_line "GAME singleton deleted."
  if [ "${case#*|}" = folder ]; then
    where='no "data" folder beside the program?'
  else
    where='no "drune.dat" in the working folder?'
  fi
  assert_output_line "game: could not start: Failed to load font 'data/fixed_font.tga' ($where); see log.txt"
done

e2e_data_folder
rm -f "$SCRATCH/log.txt"
DISPLAY=":$((RANDOM + 20000))" e2e_run_game 30 no_datafile windowed
assert_status 1
assert_no_report
grep -qE '^game: could not start: .+; see log\.txt$' "$SCRATCH/.stdout" || e2e_fail "no start failure on standard error"
[ "$(grep -c '^game: ' "$SCRATCH/.stdout")" = 1 ] || e2e_fail "more than one start failure line"
echo "PASS"
