#!/usr/bin/env bash
# A main script that does not compile stops the game at the first tick with error 1,
# the fatal-error line (also on standard error), the report and exit status 1.
source "${E2E_DIR}/lib.sh"
unset DISPLAY  # headless runs: scripts and log only, no display
e2e_setup
e2e_data_folder
e2e_main_lua 'function main( end'

e2e_run_game 30 no_datafile headless
assert_status 1
assert_log_line "### BUG ### Fatal error, code 1. Shutting down."
assert_output_line "### BUG ### Fatal error, code 1. Shutting down."
assert_report
echo "PASS"
